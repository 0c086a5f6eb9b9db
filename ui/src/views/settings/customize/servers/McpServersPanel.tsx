import { useState } from "react";
import { needsTrust } from "@/lib/settings/customize/server-form";
import type { McpServerView } from "@/lib/platform/ipc";
import { Button, EmptyState } from "@/views/ui";
import { type Async, Loaded, Problem, Section } from "../../parts";
import { useMcpServers } from "../use-extensions";
import { ServerFormDialog } from "./ServerFormDialog";
import { ServerTile } from "./ServerTile";
import { ServerTrustDialog } from "./ServerTrustDialog";

const GROUPS = [
  { scope: "user", title: "Your servers" },
  { scope: "plugin", title: "From plugins" },
  { scope: "project", title: "This project (.mcp.json)" },
];

export function McpServersPanel({ servers }: { servers: Async<McpServerView[]> }) {
  const [form, setForm] = useState<{ server?: McpServerView }>();
  const [trustingId, setTrustingId] = useState<string>();
  const all = servers.data ?? [];
  const trusting = all.find(({ id }) => id === trustingId);

  function apply(server: McpServerView): void {
    servers.set((list = []) =>
      list.some(({ id }) => id === server.id)
        ? list.map((other) => (other.id === server.id ? server : other))
        : [...list, server],
    );
  }

  function afterSave(server: McpServerView): void {
    apply(server);
    if (needsTrust(server)) setTrustingId(server.id);
  }

  function groupOf({ scope, title }: (typeof GROUPS)[number]) {
    const group = all.filter((server) => server.scope === scope);
    return (
      group.length > 0 && (
        <Section key={scope} title={title} count={group.length}>
          {group.map((server) => (
            <ServerTile
              key={server.id}
              server={server}
              onChanged={apply}
              onRemoved={() => servers.set((list) => list?.filter(({ id }) => id !== server.id))}
              onEdit={() => setForm({ server })}
              onTrust={() => setTrustingId(server.id)}
            />
          ))}
        </Section>
      )
    );
  }

  return (
    <>
      <Section
        title="MCP servers"
        description="Tools from other programs. Each server needs your trust before it starts."
        action={
          <Button icon="plus" onClick={() => setForm({})}>
            Add server
          </Button>
        }
      />
      <Problem text={servers.data && servers.error} />
      <Loaded from={servers}>
        {() =>
          all.length > 0
            ? GROUPS.map(groupOf)
            : !servers.error && (
                <EmptyState icon="plug" title="No MCP servers">
                  Connect a server to give the agent tools from another program. Use Add server above.
                </EmptyState>
              )
        }
      </Loaded>
      {form && (
        <ServerFormDialog server={form.server} onSaved={afterSave} onClose={() => setForm(undefined)} />
      )}
      {trusting && !form && (
        <ServerTrustDialog
          key={trusting.trust.fingerprint}
          server={trusting}
          onSaved={apply}
          onClose={() => setTrustingId(undefined)}
        />
      )}
    </>
  );
}

/** The panel as a page of its own. */
export function McpServersPage() {
  return <McpServersPanel servers={useMcpServers()} />;
}
