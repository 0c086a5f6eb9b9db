import { settingsStore, useSettings } from "@/lib/settings";
import { Button } from "@/views/ui";
import { Mark, Row, Section, ToggleRow } from "../parts";

const SWITCHES = [
  {
    field: "autoApproveRead",
    label: "Auto-approve read operations",
    summary: "Allows file reads, grep, and directory listings without prompting",
  },
  {
    field: "requireDiffApproval",
    label: "Require approval for file diffs",
    summary:
      "Whichever way this is set, Manual mode shows a diff before each file edit and Auto mode edits without a prompt. Manual mode never writes secret files such as .env; Auto mode asks first.",
  },
  {
    field: "allowNetworkInSandbox",
    label: "Allow outbound network",
    summary:
      "When on, a trusted project opens web pages without asking first, and in Ask mode runs ordinary commands that use the network too. Auto mode never asks for these, whether it is on or off. Commands are never cut off from the network.",
  },
] as const;

export function PermissionsPage() {
  const permissions = useSettings((settings) => settings.permissions);
  const grants = permissions.standingGrants;
  const revoke = (id: string) =>
    settingsStore.updatePermissions({ standingGrants: grants.filter((grant) => grant.id !== id) });
  return (
    <>
      <Section>
        {SWITCHES.map(({ field, ...texts }) => (
          <ToggleRow
            key={field}
            checkbox
            {...texts}
            checked={permissions[field]}
            onChange={(on) => settingsStore.updatePermissions({ [field]: on })}
          />
        ))}
      </Section>
      <Section title="Standing Grants">
        {grants.length === 0 && (
          <p className="st-muted st-padded">
            No extra command grants. In Manual mode each command that no grant covers asks first. In Auto mode
            a trusted project runs commands and edits without a prompt, installs, network use and forced
            pushes included, and asks only before sudo or su, mkfs or dd, removing the root, home or system
            folders, a download piped into a shell, and writes to secret files such as .env or keys. It never
            writes outside the project.
          </p>
        )}
        {grants.map(({ id, command, scope }) => (
          <Row
            key={id}
            leading={<Mark icon="check" />}
            label={<span className="st-mono">{command}</span>}
            summary={scope}
          >
            <Button size="sm" onClick={() => revoke(id)}>
              Revoke
            </Button>
          </Row>
        ))}
      </Section>
    </>
  );
}
