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
      "When on, a trusted project still shows a diff before each new file edit. When off, ordinary edits run without a prompt. Secret files stay blocked.",
  },
  {
    field: "allowNetworkInSandbox",
    label: "Allow outbound network",
    summary:
      "When on, a trusted project opens web pages and runs ordinary commands that use the network without asking first. Commands are never cut off from the network.",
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
            No extra command grants. A trusted project already runs ordinary commands without a prompt.
            Installs, network, and secret files still stop.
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
