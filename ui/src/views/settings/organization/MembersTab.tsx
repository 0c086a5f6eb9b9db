import { useState } from "react";
import {
  invite,
  itemPath,
  loadMembers,
  loadTeams,
  type Member,
  ORG,
  send,
} from "@/lib/settings/organization/service";
import { describeThrown } from "@/lib/platform/errors";
import { titleCase } from "@/lib/base/wording";
import { Badge, Button, EmptyState, IconButton, useAction } from "@/views/ui";
import { attempt, confirmDanger, Figures, Loaded, Problem, Section, useAsync } from "../parts";
import { AssignDialog } from "./AssignDialog";
import { PersonRow } from "./PersonRow";
import { RoleSelect } from "./RoleSelect";

export function MembersTab({ canManage, onChanged }: { canManage: boolean; onChanged(): void }) {
  const [list, teams] = [useAsync(loadMembers), useAsync(loadTeams)];
  const [adding, setAdding] = useState(false);
  const [changingId, setChangingId] = useState<string>();
  const { busy, error, setError, run } = useAction("Could not update this member.");
  const reload = () => [list.reload, teams.reload, onChanged].forEach((again) => again());
  const pathOf = ({ id }: Member) => itemPath(`${ORG}/members`, id);
  const remove = async (member: Member) =>
    (await confirmDanger("Remove this member?", "They will be removed from the organization.", "Remove")) &&
    send("DELETE", pathOf(member)).then(reload);
  const isChanging = (member: Member) => busy && changingId === member.id;
  const changeRole = (member: Member, role: string) => {
    setChangingId(member.id);
    void run(() => send("PATCH", pathOf(member), { role }).then(reload));
  };

  return (
    <Section
      title="Members"
      layout="plain"
      action={
        canManage && (
          <Button icon="user-plus" onClick={() => setAdding(true)}>
            Add member
          </Button>
        )
      }
    >
      <Loaded from={list}>
        {({ owner, members }) => (
          <>
            <Figures
              items={[
                { label: "Members", value: members.length + 1 },
                { label: "Pending", value: members.filter(({ status }) => status === "pending").length },
              ]}
            />
            <Section>
              <PersonRow person={owner}>
                <Badge tone="accent">Owner</Badge>
              </PersonRow>
              {members.map((member) => (
                <PersonRow key={member.id} person={member}>
                  {canManage && member.role !== "owner" ? (
                    <>
                      <RoleSelect
                        value={member.role}
                        disabled={isChanging(member)}
                        onChange={(role) => changeRole(member, role)}
                      />
                      <IconButton
                        icon="trash"
                        danger
                        label="Remove member"
                        disabled={isChanging(member)}
                        onClick={() => attempt("Could not remove the member", () => remove(member))}
                      />
                    </>
                  ) : (
                    titleCase(member.role)
                  )}
                </PersonRow>
              ))}
              {members.length === 0 && (
                <EmptyState icon="users" title="No teammates yet">
                  Invite someone to get started.
                </EmptyState>
              )}
            </Section>
          </>
        )}
      </Loaded>
      <Problem text={error} />
      {adding && (
        <AssignDialog
          context="organization"
          teams={teams.data}
          onInvite={(invitation) =>
            invite(invitation).then(reload, (thrown: unknown) => {
              // Said under the list as well as in the dialog, which stays open.
              setError(describeThrown(thrown, "Could not send invite."));
              throw thrown;
            })
          }
          onClose={() => setAdding(false)}
        />
      )}
    </Section>
  );
}
