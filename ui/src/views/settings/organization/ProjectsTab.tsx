import { useState } from "react";
import {
  exchange,
  invite,
  itemPath,
  loadProjects,
  loadTeams,
  type Member,
  type OrgProject,
  type ProjectAccess,
  read,
} from "@/lib/settings/organization/service";
import { describeThrown } from "@/lib/platform/errors";
import { titleCase } from "@/lib/base/wording";
import { Badge, Button, EmptyState, IconButton, LoadingState, Notice, useAction } from "@/views/ui";
import { Loaded, Problem, Section, useAsync } from "../parts";
import { AssignDialog } from "./AssignDialog";
import { PersonRow } from "./PersonRow";
import { SideList } from "./SideList";

function ProjectCard({
  project,
  canManage,
  onChanged,
}: {
  project: OrgProject;
  canManage: boolean;
  onChanged(): void;
}) {
  const path = `${itemPath("/projects", project.id)}/members`;
  const [access, teams] = [useAsync(() => read<ProjectAccess>(path)), useAsync(loadTeams)];
  const [adding, setAdding] = useState(false);
  const { busy, error, setError, run } = useAction("Could not save access.");
  const { organizationId, members = [], grantedMemberIds = [] } = access.data ?? {};
  const granted = members.filter(({ id }) => grantedMemberIds.includes(id));
  const others = members.filter((member) => !granted.includes(member));

  async function save(kept: Member[], addedIds: string[] = []): Promise<void> {
    const next = await exchange<ProjectAccess>("PUT", path, {
      organizationMemberIds: [...new Set([...kept.map(({ id }) => id), ...addedIds])],
    });
    access.set(() => next);
    onChanged();
  }

  // Said under the card as well as in the dialog, which stays open.
  const grant = (ids: string[]) =>
    save(granted, ids).catch((thrown: unknown) => {
      setError(describeThrown(thrown, "Could not save access."));
      throw thrown;
    });

  function memberAccess() {
    if (access.error) return <Notice>You can view this project but cannot edit settings.</Notice>;
    if (!access.data) return <LoadingState />;
    if (!organizationId)
      return <Notice>Link this project to your organization before sharing with members.</Notice>;
    return (
      <Section
        title="Member access"
        count={granted.length}
        description="Checked members can view the project and use shared chats."
      >
        {granted.length === 0 && (
          <EmptyState>
            {others.length > 0
              ? "No members have access to this project yet."
              : "No organization members available to add yet."}
          </EmptyState>
        )}
        {granted.map((member) => (
          <PersonRow key={member.id} person={member}>
            {canManage && (
              <IconButton
                icon="x"
                label={`Remove ${member.email}`}
                disabled={busy}
                onClick={() => run(() => save(granted.filter((other) => other !== member)))}
              />
            )}
          </PersonRow>
        ))}
      </Section>
    );
  }

  return (
    <Section
      title={project.title}
      icon="folder"
      layout="plain"
      action={
        canManage &&
        organizationId && (
          <Button icon="user-plus" onClick={() => setAdding(true)}>
            Add member
          </Button>
        )
      }
    >
      <div className="st-chips">
        {project.owner && <Badge>Owned by {project.owner.name}</Badge>}
        {project.visibility && <Badge>{titleCase(project.visibility)}</Badge>}
        <Badge>{project.memberCount} with access</Badge>
      </div>
      {memberAccess()}
      <Problem text={error} />
      {adding && (
        <AssignDialog
          context="project"
          teams={teams.data}
          candidates={others}
          onAdd={grant}
          onInvite={async (invitation) => grant([(await invite(invitation)).id])}
          onClose={() => setAdding(false)}
        />
      )}
    </Section>
  );
}

export function ProjectsTab({ canManage }: { canManage: boolean }) {
  const projects = useAsync(loadProjects);
  return (
    <Loaded from={projects}>
      {(items) => (
        <SideList
          kind="project"
          items={items}
          canManage={canManage}
          describe={({ title, memberCount }) => ({ label: title, text: `${memberCount} with access` })}
          create={(title) => exchange("POST", "/projects", { title })}
          onCreated={projects.reload}
        >
          {(project) => (
            <ProjectCard
              key={project.id}
              project={project}
              canManage={canManage}
              onChanged={projects.reload}
            />
          )}
        </SideList>
      )}
    </Loaded>
  );
}
