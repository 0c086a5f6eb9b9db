import { useState } from "react";
import { loadSummary, ORG, type OrgSummary } from "@/lib/settings/organization/service";
import { titleCase } from "@/lib/base/wording";
import { Badge, Tabs } from "@/views/ui";
import { Loaded, Mark, Row, Section, useAsync } from "../parts";
import { AgentTab } from "./AgentTab";
import { AvatarsTab } from "./AvatarsTab";
import { GuidanceForm } from "./GuidanceForm";
import { Knowledge } from "./Knowledge";
import { MembersTab } from "./MembersTab";
import { ProjectsTab } from "./ProjectsTab";
import { TeamsTab } from "./TeamsTab";

const TABS = [
  { value: "general", label: "General", icon: "building" },
  { value: "members", label: "Members", icon: "users" },
  { value: "projects", label: "Projects", icon: "projects" },
  { value: "teams", label: "Teams", icon: "network" },
  { value: "avatars", label: "Avatars", icon: "user-circle" },
  { value: "agent", label: "Agent", icon: "spark" },
] as const;

function NoOrganization() {
  return (
    <Section title="Work together in an organization" description="You are not in an organization yet.">
      <Row
        leading={<Mark icon="users" />}
        label="Invite your team and organise it into teams with their own knowledge."
      />
      <Row
        leading={<Mark icon="projects" />}
        label="Share projects and a knowledge base the whole organization can use."
      />
      <Row leading={<Mark icon="spark" />} label="Publish avatars and agent skills your members can call." />
    </Section>
  );
}

function Organization({ summary, onChanged }: { summary: OrgSummary; onChanged(): void }) {
  const [tab, setTab] = useState<(typeof TABS)[number]["value"]>("general");
  const canManage = summary.role === "owner" || summary.role === "admin";
  return (
    <>
      <div className="st-stack">
        <div className="st-line">
          <Mark name={summary.name} />
          <span className="st-title">{summary.name}</span>
          <Badge>{titleCase(summary.role)}</Badge>
        </div>
        <Tabs label="Organization" value={tab} tabs={TABS} onChange={setTab} />
      </div>
      {tab === "general" && (
        <>
          <Section
            title="General"
            description="Organization-wide settings apply to every team member's chats."
            layout="plain"
          >
            <GuidanceForm
              of="organization"
              path={ORG}
              stored={summary}
              canManage={canManage}
              onChanged={onChanged}
            />
          </Section>
          <Knowledge
            path={`${ORG}/files`}
            description="Upload documents that every team member's AI chats can use as context."
            canManage={canManage}
            onChanged={onChanged}
          />
        </>
      )}
      {tab === "members" && <MembersTab canManage={canManage} onChanged={onChanged} />}
      {tab === "projects" && <ProjectsTab canManage={canManage} />}
      {tab === "teams" && <TeamsTab canManage={canManage} onChanged={onChanged} />}
      {tab === "avatars" && <AvatarsTab canManage={canManage} />}
      {tab === "agent" && <AgentTab canManage={canManage} />}
    </>
  );
}

export function OrganizationPanel() {
  const summary = useAsync(loadSummary);
  return (
    <Loaded from={summary} label="Loading your organization…">
      {(found) => (found ? <Organization summary={found} onChanged={summary.reload} /> : <NoOrganization />)}
    </Loaded>
  );
}
