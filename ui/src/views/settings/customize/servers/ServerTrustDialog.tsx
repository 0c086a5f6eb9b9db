import { useState } from "react";
import { targetOf } from "@/lib/settings/customize/server-form";
import { ipcClient, type McpServerView, type McpToolOverride } from "@/lib/platform/ipc";
import { Notice, Select } from "@/views/ui";
import { Choices, FormDialog, Row, Section } from "../../parts";
import { useProjectRoot } from "../use-extensions";

const DECISIONS = [
  { value: "deny", label: "Deny", text: "Never start this server." },
  { value: "ask_each", label: "Ask each time", text: "Start it, and ask before every tool call." },
  {
    value: "allow_tools",
    label: "Trust this server's tools",
    text: "Run its tools without asking, except the ones you set below.",
  },
] as const;
const OVERRIDES = [
  { value: "", label: "Follow the server choice" },
  { value: "allow", label: "Allow" },
  { value: "ask", label: "Ask" },
  { value: "deny", label: "Deny" },
] as const;

interface ServerTrustDialogProps {
  server: McpServerView;
  onSaved(server: McpServerView): void;
  onClose(): void;
}

export function ServerTrustDialog({ server, onSaved, onClose }: ServerTrustDialogProps) {
  const root = useProjectRoot();
  const [decision, setDecision] = useState(server.trust.decision);
  const [overrides, setOverrides] = useState(server.trust.toolOverrides);

  function override(tool: string, choice: McpToolOverride | ""): void {
    const others = Object.entries(overrides).filter(([name]) => name !== tool);
    setOverrides(Object.fromEntries(choice ? [...others, [tool, choice]] : others));
  }

  return (
    <FormDialog
      title={`Trust ${server.name}?`}
      label={`Trust ${server.name}`}
      size="lg"
      submitLabel="Save choice"
      failureToast="Could not save the trust choice"
      valid={decision !== "untrusted"}
      onSubmit={() => ipcClient.mcp.setTrust(server.id, decision, overrides, root).then(onSaved)}
      onClose={onClose}
    >
      <Section title={server.transport === "stdio" ? "Runs this command" : "Connects to"} layout="plain">
        <div className="st-code">{targetOf(server)}</div>
      </Section>
      {server.trust.changed && (
        <Notice tone="danger">Changed since you trusted it. Check the line above again.</Notice>
      )}
      <Notice tone="warning">
        A server runs with your user's access. Its tools can read, write and run things on this computer
        unless you approve each call.
      </Notice>
      <Choices label="Trust" columns={1} value={decision} options={DECISIONS} onChange={setDecision} />
      {server.tools.length > 0 && (
        <Section title="Per tool">
          {server.tools.map(({ name, description }) => (
            <Row
              key={name}
              label={
                <span className="st-mono" title={description}>
                  {name}
                </span>
              }
            >
              <Select
                label={name}
                value={overrides[name] ?? ""}
                options={OVERRIDES}
                onChange={(choice) => override(name, choice)}
              />
            </Row>
          ))}
        </Section>
      )}
    </FormDialog>
  );
}
