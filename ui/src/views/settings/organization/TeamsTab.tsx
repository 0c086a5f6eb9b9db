import { useState } from "react";
import {
  exchange,
  invite,
  itemPath,
  loadMembers,
  loadTeams,
  ORG,
  type Person,
  read,
  send,
  type Team,
} from "@/lib/settings/organization/service";
import { counted } from "@/lib/base/wording";
import { Button, EmptyState, IconButton, Tabs } from "@/views/ui";
import { attempt, confirmDanger, Loaded, Section, useAsync } from "../parts";
import { AssignDialog } from "./AssignDialog";
import { GuidanceForm } from "./GuidanceForm";
import { Knowledge } from "./Knowledge";
import { PersonRow } from "./PersonRow";
import { SideList } from "./SideList";

const TEAMS = `${ORG}/teams`;

type TeamMember = Person & { id: string; organizationMemberId: string };

function TeamCard({
  team,
  teams,
  canManage,
  onChanged,
  onDeleted,
}: {
  team: Team;
  teams: Team[];
  canManage: boolean;
  onChanged(): void;
  onDeleted(): void;
}) {
  const path = itemPath(TEAMS, team.id);
  const members = useAsync(() => read<TeamMember[]>(`${path}/members`));
  const everyone = useAsync(loadMembers);
  const [tab, setTab] = useState("general");
  const [adding, setAdding] = useState(false);
  const reload = () => [members.reload, everyone.reload, onChanged].forEach((again) => again());
  const candidates = everyone.data?.members.filter(
    ({ id }) => !members.data?.some((member) => member.organizationMemberId === id),
  );
  const remove = async () =>
    (await confirmDanger("Delete team?", "Members stay in the organization.", "Delete")) &&
    send("DELETE", path).then(onDeleted);

  return (
    <Section
      title={team.name}
      description="Manage settings, members, and knowledge for this team."
      layout="plain"
      action={
        canManage && (
          <>
            {tab === "members" && (
              <Button icon="user-plus" onClick={() => setAdding(true)}>
                Add member
              </Button>
            )}
            <IconButton
              icon="trash"
              danger
              label="Delete team"
              onClick={() => attempt("Could not delete the team", remove)}
            />
          </>
        )
      }
    >
      <Tabs
        label="Team"
        value={tab}
        onChange={setTab}
        tabs={[
          { value: "general", label: "General", icon: "settings" },
          {
            value: "members",
            label: "Members",
            icon: "users",
            count: members.data?.length ?? team.memberCount,
          },
          { value: "knowledge", label: "Knowledge", icon: "file" },
        ]}
      />
      {tab === "general" && (
        <GuidanceForm of="team" path={path} stored={team} canManage={canManage} onChanged={onChanged} />
      )}
      {tab === "members" && (
        <Section>
          <Loaded from={members}>
            {(all) =>
              all.length === 0 ? (
                <EmptyState>No members in this team yet.</EmptyState>
              ) : (
                all.map((member) => (
                  <PersonRow key={member.id} person={member}>
                    {canManage && (
                      <IconButton
                        icon="x"
                        label={`Remove ${member.email}`}
                        onClick={() =>
                          attempt("Could not remove the member", () =>
                            send("DELETE", itemPath(`${path}/members`, member.id)).then(reload),
                          )
                        }
                      />
                    )}
                  </PersonRow>
                ))
              )
            }
          </Loaded>
        </Section>
      )}
      {tab === "knowledge" && (
        <Knowledge
          path={`${path}/files`}
          description="Files here are only used for chats by members of this team."
          canManage={canManage}
          onChanged={onChanged}
        />
      )}
      {adding && (
        <AssignDialog
          context="team"
          teams={teams}
          defaultTeamIds={[team.id]}
          candidates={candidates}
          onAdd={async (organizationMemberIds) => {
            const joined = await exchange<TeamMember[]>("POST", `${path}/members`, { organizationMemberIds });
            members.set(() => joined);
            [everyone.reload, onChanged].forEach((again) => again());
          }}
          onInvite={(invitation) => invite(invitation).then(reload)}
          onClose={() => setAdding(false)}
        />
      )}
    </Section>
  );
}

export function TeamsTab({ canManage, onChanged }: { canManage: boolean; onChanged(): void }) {
  const teams = useAsync(loadTeams);
  return (
    <Loaded from={teams}>
      {(items) => (
        <SideList
          kind="team"
          items={items}
          canManage={canManage}
          describe={({ name, memberCount, fileCount }) => ({
            label: name,
            text: `${counted(memberCount, "member")} · ${counted(fileCount, "file")}`,
          })}
          create={(name) => exchange("POST", TEAMS, { name })}
          onCreated={teams.reload}
        >
          {(team) => (
            <TeamCard
              key={team.id}
              team={team}
              teams={items}
              canManage={canManage}
              onChanged={teams.reload}
              onDeleted={() => [teams.reload, onChanged].forEach((again) => again())}
            />
          )}
        </SideList>
      )}
    </Loaded>
  );
}
