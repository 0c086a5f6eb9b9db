import { useState } from "react";
import { needsTrust, targetOf, testResultText } from "@/lib/settings/customize/server-form";
import { describeThrown } from "@/lib/platform/errors";
import { ipcClient, type McpServerView } from "@/lib/platform/ipc";
import { counted, titleCase } from "@/lib/base/wording";
import { Badge, Button, IconButton, useAction } from "@/views/ui";
import { attempt, Problem, Row } from "../../parts";
import { useProjectRoot } from "../use-extensions";
import { SecretSlots } from "./SecretSlots";

const STATUSES = {
  disconnected: { label: "Not connected", color: "var(--color-fg-faint)" },
  connecting: { label: "Connecting", color: "var(--color-warning)" },
  connected: { label: "Connected", color: "var(--color-success)" },
  error: { label: "Error", color: "var(--color-danger)" },
};
const DECISIONS = {
  untrusted: { label: "Untrusted", tone: "warning" },
  ask_each: { label: "Ask each time", tone: "info" },
  allow_tools: { label: "Trusted tools", tone: "success" },
  deny: { label: "Denied", tone: "danger" },
} as const;
const UNTRUSTED_NOTES = {
  user: undefined,
  project: "Needs your trust before it can start",
  plugin: "Added by a plugin and switched off. It needs your trust before it can start",
};

interface ServerTileProps {
  server: McpServerView;
  onChanged(server: McpServerView): void;
  onRemoved(): void;
  onEdit(): void;
  onTrust(): void;
}

export function ServerTile({ server, onChanged, onRemoved, onEdit, onTrust }: ServerTileProps) {
  const root = useProjectRoot();
  const [removing, setRemoving] = useState(false);
  const [result, setResult] = useState<string>();
  const testing = useAction();
  const [status, decision] = [STATUSES[server.status], DECISIONS[server.trust.decision]];

  async function test(): Promise<void> {
    try {
      const tested = await ipcClient.mcp.test(server.id, root, true);
      onChanged(tested);
      setResult(testResultText(tested));
    } catch (thrown) {
      setResult(`Test failed: ${describeThrown(thrown)}`);
    }
  }

  async function remove(): Promise<void> {
    await attempt("Could not remove the server", () => ipcClient.mcp.remove(server.id, root).then(onRemoved));
    setRemoving(false);
  }

  return (
    <Row
      leading={
        <span
          className="st-dot"
          role="img"
          aria-label={status.label}
          title={status.label}
          style={{ background: status.color }}
        />
      }
      label={server.name}
      chips={
        <>
          <Badge>{server.transport === "stdio" ? "stdio" : "HTTP"}</Badge>
          <Badge>{titleCase(server.scope)}</Badge>
          <Badge>{counted(server.tools.length, "tool")}</Badge>
          <Badge tone={decision.tone}>{decision.label}</Badge>
          {server.trust.changed && <Badge tone="warning">Changed since you trusted it</Badge>}
        </>
      }
      summary={server.trust.decision === "untrusted" && UNTRUSTED_NOTES[server.scope]}
      below={
        <>
          <div className="st-code">{targetOf(server)}</div>
          {server.status === "error" && <Problem text={server.error} />}
          {result && !needsTrust(server) && (
            <p className="st-muted" role="status">
              {result}
            </p>
          )}
          {server.scope === "plugin" && <SecretSlots server={server} onSaved={onChanged} />}
        </>
      }
    >
      {removing ? (
        <>
          <Button size="sm" variant="danger" onClick={remove}>
            Remove
          </Button>
          <Button size="sm" onClick={() => setRemoving(false)}>
            Keep
          </Button>
        </>
      ) : (
        <>
          {needsTrust(server) ? (
            <Button size="sm" variant="primary" onClick={onTrust}>
              Review and trust
            </Button>
          ) : (
            <>
              <Button size="sm" busy={testing.busy} onClick={() => testing.run(test)}>
                {testing.busy ? "Testing…" : "Test connection"}
              </Button>
              <Button size="sm" onClick={onTrust}>
                Trust
              </Button>
            </>
          )}
          {server.scope !== "plugin" && (
            <IconButton icon="pencil" label={`Edit ${server.name}`} onClick={onEdit} />
          )}
          <IconButton icon="trash" danger label={`Remove ${server.name}`} onClick={() => setRemoving(true)} />
        </>
      )}
    </Row>
  );
}
