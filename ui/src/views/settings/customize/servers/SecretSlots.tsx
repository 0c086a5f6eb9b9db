import { useState } from "react";
import { ipcClient, type McpServerView } from "@/lib/platform/ipc";
import { addToast } from "@/lib/base/toasts";
import { Badge, Button, Input, useAction } from "@/views/ui";
import { attempt } from "../../parts";

export function SecretSlots({
  server,
  onSaved,
}: {
  server: McpServerView;
  onSaved(server: McpServerView): void;
}) {
  const [typed, setTyped] = useState<Record<string, string>>({});
  const { busy, run } = useAction();
  const slots = [
    ...server.secretEnvNames.map((name) => ["env", name] as const),
    ...server.secretHeaderNames.map((name) => ["header", name] as const),
  ];
  if (slots.length === 0) return null;

  return (
    <div className="st-stack">
      <p className="st-muted">Values this server needs from you</p>
      {slots.map(([kind, name]) => {
        const slot = `${kind}:${name}`;
        const value = typed[slot] ?? "";
        const setValue = (text: string) => setTyped((before) => ({ ...before, [slot]: text }));
        async function save(): Promise<void> {
          onSaved(await ipcClient.mcp.setSecret(server.id, kind, name, value));
          setValue("");
          addToast({ type: "success", title: "Saved", description: `${name} for ${server.name}` });
        }
        return (
          <div key={slot} className="st-line">
            <span className="st-mono">{name}</span>
            <Badge>{kind === "env" ? "environment" : "header"}</Badge>
            <Input
              className="st-grow"
              type="password"
              autoComplete="off"
              aria-label={name}
              placeholder="Paste the value"
              value={value}
              onChange={(event) => setValue(event.target.value)}
            />
            <Button disabled={!value || busy} onClick={() => run(() => attempt("Could not save it", save))}>
              Save
            </Button>
          </div>
        );
      })}
    </div>
  );
}
