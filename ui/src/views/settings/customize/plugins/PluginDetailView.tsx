import { type ReactNode, useState } from "react";
import { addableCount, type BrowsePlugin } from "@/lib/settings/customize/plugins";
import type { InstalledPlugin, InstructionScope, PluginItem } from "@/lib/platform/ipc";
import { counted } from "@/lib/base/wording";
import { Badge, Button, Notice, Select } from "@/views/ui";
import { Mark, Row, Section } from "../../parts";
import { useProjectUsable } from "../use-extensions";
import { OrgBadges } from "./OrgBadges";
import { removePlugin } from "./remove-plugin";
import { type OnReview, ReviewBanner } from "./ReviewBanner";

interface PluginDetailViewProps {
  plugin: BrowsePlugin;
  installs: InstalledPlugin[];
  busy: boolean;
  onAdd(scope: InstructionScope): void;
  onChanged(): void;
  onReview: OnReview;
}

function partList(title: string, items: PluginItem[], state: ReactNode, prefix = "") {
  return (
    items.length > 0 && (
      <Section title={title} count={items.length} action={state}>
        {items.map(({ name, description }, index) => (
          <Row key={index} label={prefix + name} summary={description} />
        ))}
      </Section>
    )
  );
}

export function PluginDetailView({
  plugin,
  installs,
  busy,
  onAdd,
  onChanged,
  onReview,
}: PluginDetailViewProps) {
  const usable = useProjectUsable();
  const [scope, setScope] = useState<InstructionScope>("user");
  const { extras, org } = plugin;
  const installed = installs.find((install) => install.scope === scope);
  const addable = addableCount(plugin);
  const added = installed && <Badge tone="success">Added</Badge>;
  const runState = (whenAdded: string) =>
    installed ? (
      <Badge tone="warning">{whenAdded}</Badge>
    ) : (
      <Badge tone="info">Runs on your computer. You review it before it is added</Badge>
    );

  function action() {
    if (installed && org?.updateAvailable)
      return (
        <Button variant="primary" busy={busy} onClick={() => onAdd(scope)}>
          {busy ? "Updating…" : "Update"}
        </Button>
      );
    if (installed?.managed)
      return (
        <Badge tone="warning" title="Your organization adds this plugin for everyone">
          Required by your organization
        </Badge>
      );
    if (installed) return <Button onClick={() => removePlugin(installed, onChanged)}>Remove</Button>;
    const label = extras.mcps.length + extras.hooks.length > 0 ? "Review and add" : "Add to Zuvo";
    return (
      <Button
        variant="primary"
        busy={busy}
        disabled={addable === 0}
        title={addable === 0 ? "Nothing in this plugin can be added yet" : undefined}
        onClick={() => onAdd(scope)}
      >
        {busy ? "Adding…" : label}
      </Button>
    );
  }

  return (
    <>
      <Section>
        <Row
          leading={<Mark image={plugin.iconUrl} name={plugin.name} />}
          label={plugin.name}
          summary={plugin.description}
          chips={
            <>
              {plugin.author && <Badge>{plugin.author}</Badge>}
              <Badge>{plugin.marketplaceName}</Badge>
              {plugin.version && <Badge>v{plugin.version}</Badge>}
              <OrgBadges org={org} />
            </>
          }
        />
        <Row label="Where to add it">
          <Select
            label="Where to add it"
            value={scope}
            disabled={installed?.managed}
            onChange={setScope}
            options={[
              { value: "user", label: "All projects" },
              {
                value: "project",
                label: `This project${usable ? "" : " (open and trust one first)"}`,
                disabled: !usable,
              },
            ]}
          />
          {action()}
        </Row>
      </Section>
      {addable === 0 && (
        <Notice tone="warning">
          Everything in this plugin is something Zuvo can't add yet. Skills, rules, commands, hooks and MCP
          servers can be added.
        </Notice>
      )}
      {installed && org && <ReviewBanner plugins={[org]} origin="this plugin" onReview={onReview} />}
      {addable > 0 && extras.subagents.length > 0 && (
        <Notice tone="info">{`${counted(addable, "part")} can be added. The ${counted(extras.subagents.length, "subagent")} below can't be added yet.`}</Notice>
      )}
      {partList("Skills", plugin.skills, added)}
      {partList("Rules", plugin.rules, added)}
      {partList("Commands", extras.commands, added, "/")}
      {partList("MCP servers", extras.mcps, runState("Added, off until you trust each server"))}
      {partList("Hooks", extras.hooks, runState("Added, inactive until you approve it"))}
      {partList("Subagents", extras.subagents, <Badge>Not added by Zuvo yet</Badge>)}
    </>
  );
}
