import { useEffect, useRef, useState } from "react";
import { matchesQuery } from "@/lib/settings/customize/instructions";
import type { Invitation, Member, TeamName } from "@/lib/settings/organization/service";
import { Checkbox, EmptyState, Field, Input, Select, Tabs } from "@/views/ui";
import { FormDialog, Section } from "../parts";
import { PersonRow } from "./PersonRow";
import { RoleSelect } from "./RoleSelect";

const LEADS = {
  organization: "Invite someone to your organization. Optionally assign them to teams.",
  team: "Add existing organization members or invite someone new to this team.",
  project: "Grant access to existing members or invite someone new to this project.",
};

interface AssignDialogProps {
  context: keyof typeof LEADS;
  teams: TeamName[] | undefined;
  candidates?: Member[];
  defaultTeamIds?: string[];
  onAdd?(ids: string[]): Promise<unknown>;
  onInvite(invitation: Invitation): Promise<unknown>;
  onClose(): void;
}

const toggled = (all: string[], ids: string[], on: boolean) => [
  ...all.filter((id) => !ids.includes(id)),
  ...(on ? ids : []),
];

export function AssignDialog({
  context,
  teams = [],
  candidates = [],
  defaultTeamIds = [],
  onAdd,
  onInvite,
  onClose,
}: AssignDialogProps) {
  // Existing members are offered only where there is someone to add and a way to add them.
  const offersExisting = onAdd !== undefined && candidates.length > 0;
  const [tab, setTab] = useState(offersExisting ? "existing" : "invite");
  const [{ query, teamId }, setFilter] = useState({ query: "", teamId: "" });
  const [chosen, setChosen] = useState<string[]>([]);
  const [{ email, role }, setPerson] = useState({ email: "", role: "member" });
  const [teamIds, setTeamIds] = useState(defaultTeamIds);
  const emailField = useRef<HTMLInputElement>(null);
  // A tab is chosen as the pointer goes down, and takes the focus once it has: the field takes it back then.
  useEffect(() => {
    if (tab !== "invite") return;
    const timer = setTimeout(() => emailField.current?.focus());
    return () => clearTimeout(timer);
  }, [tab]);
  const frame = { title: "Add member", description: LEADS[context], size: "lg", onClose } as const;
  const tabs = offersExisting && (
    <Tabs
      label="Who to add"
      value={tab}
      tabs={[
        { value: "existing", label: "Existing members" },
        { value: "invite", label: "Invite new" },
      ]}
      onChange={setTab}
    />
  );

  if (tab === "invite" || !onAdd) {
    return (
      <FormDialog
        {...frame}
        submitLabel="Send invite"
        failureText="Could not send invite."
        valid={email.trim() !== ""}
        onSubmit={() =>
          onInvite({ email: email.trim(), role, teamIds: teamIds.length > 0 ? teamIds : defaultTeamIds })
        }
      >
        {tabs}
        <Field label="Email">
          <Input
            ref={emailField}
            type="email"
            placeholder="name@example.com"
            value={email}
            onChange={(event) => setPerson({ email: event.target.value, role })}
          />
        </Field>
        <Field label="Role">
          <RoleSelect value={role} onChange={(role) => setPerson({ email, role })} />
        </Field>
        {teams.length > 0 && (
          <Section title="Assign to teams (optional)" layout="plain">
            {teams.map(({ id, name }) => (
              <Checkbox
                key={id}
                checked={teamIds.includes(id)}
                onChange={(on) => setTeamIds(toggled(teamIds, [id], on))}
              >
                {name}
              </Checkbox>
            ))}
          </Section>
        )}
      </FormDialog>
    );
  }

  const shown = candidates.filter(
    (member) =>
      matchesQuery(query, [member.email, member.name]) &&
      (!teamId || member.teams?.some(({ id }) => id === teamId)),
  );
  const chosenShown = shown.filter(({ id }) => chosen.includes(id)).length;
  // Without a list of the teams, those the candidates are in can still be filtered by.
  const teamsToFilter = teams.length > 0 ? teams : candidates.flatMap((candidate) => candidate.teams ?? []);
  const teamOptions = [...new Map(teamsToFilter.map(({ id, name }) => [id, name]))]
    .map(([value, label]) => ({ value, label }))
    .sort((a, b) => a.label.localeCompare(b.label));
  return (
    <FormDialog
      {...frame}
      submitLabel="Add selected"
      failureText="Could not add members."
      valid={chosen.length > 0}
      onSubmit={() => onAdd(chosen)}
      aside={
        <Checkbox
          checked={chosenShown > 0 && (chosenShown === shown.length || "indeterminate")}
          onChange={(on) =>
            setChosen(
              toggled(
                chosen,
                shown.map(({ id }) => id),
                on,
              ),
            )
          }
        >
          Select all
        </Checkbox>
      }
    >
      {tabs}
      <div className="st-line st-toolbar">
        <Input
          icon="search"
          aria-label="Search members"
          placeholder="Search by name or email…"
          value={query}
          onChange={(event) => setFilter({ query: event.target.value, teamId })}
          onKeyDown={(event) => event.key === "Enter" && event.preventDefault()}
        />
        {teamOptions.length > 0 && (
          <Select
            label="Filter by team"
            value={teamId}
            options={[{ value: "", label: "All teams" }, ...teamOptions]}
            onChange={(teamId) => setFilter({ query, teamId })}
          />
        )}
      </div>
      <Section>
        {shown.length === 0 && <EmptyState>No members available to add.</EmptyState>}
        {shown.map((member) => (
          <PersonRow key={member.id} person={member}>
            <Checkbox
              label={member.email}
              checked={chosen.includes(member.id)}
              onChange={(on) => setChosen(toggled(chosen, [member.id], on))}
            />
          </PersonRow>
        ))}
      </Section>
    </FormDialog>
  );
}
