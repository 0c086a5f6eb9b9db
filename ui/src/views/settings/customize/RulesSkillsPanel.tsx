import { useState } from "react";
import { GROUP_LABEL, groupOf, isInUse } from "@/lib/settings/customize/instructions";
import type { InstructionScope } from "@/lib/platform/ipc";
import { Button, IconButton, Input, Select, Tabs } from "@/views/ui";
import { Loaded } from "../parts";
import { HooksPanel } from "./hooks/HooksPanel";
import { AddInstructionDialog, type NewInstruction } from "./instructions/AddInstructionDialog";
import { InstructionEditorDialog } from "./instructions/InstructionEditorDialog";
import type { InstructionFilter } from "./instructions/InstructionGroups";
import { InstructionsTab } from "./instructions/InstructionsTab";
import { MarketplacePage } from "./plugins/MarketplacePage";
import { PluginsTab } from "./plugins/PluginsTab";
import { McpServersPanel } from "./servers/McpServersPanel";
import { useHooks, useInstructions, useMcpServers, usePlugins } from "./use-extensions";

const TABS = [
  { value: "skills", label: "Skills" },
  { value: "rules", label: "Rules" },
  { value: "commands", label: "Commands" },
  { value: "mcp", label: "MCP" },
  { value: "hooks", label: "Hooks" },
  { value: "plugins", label: "Plugins" },
] as const;

type Tab = (typeof TABS)[number]["value"];

// A plugin of the user's scope is added to every project, and is named so.
function scopeOptions(items: { scope: string }[], tab: Tab) {
  const labels = tab === "plugins" ? { ...GROUP_LABEL, user: "All projects" } : GROUP_LABEL;
  const groups = (["user", "project", "org"] as const).map((value) => ({
    value,
    label: `${labels[value]} · ${items.filter((item) => groupOf(item) === value).length}`,
  }));
  return [{ value: "all" as const, label: "All" }, ...groups];
}

export function RulesSkillsPanel() {
  const [instructions, hooks, servers, plugins] = [
    useInstructions(),
    useHooks(),
    useMcpServers(),
    usePlugins(),
  ];
  const [tab, setTab] = useState<Tab>("skills");
  const [filter, setFilter] = useState<InstructionFilter>({ query: "", group: "all" });
  const [browsing, setBrowsing] = useState(false);
  const [adding, setAdding] = useState<NewInstruction>();
  const [editedPath, setEditedPath] = useState<string>();

  const reloadAll = () => [instructions, hooks, servers, plugins].forEach((list) => list.reload());
  const add = (scope: InstructionScope) => setAdding({ kind: tab === "rules" ? "rule" : "skill", scope });
  // What the organization's sync added meanwhile is shown as added.
  function browse(): void {
    plugins.reload();
    setBrowsing(true);
  }

  function showTab(next: Tab): void {
    setBrowsing(false);
    setTab(next);
  }

  function editCreated(path: string): void {
    setAdding(undefined);
    setEditedPath(path);
    instructions.reload();
  }

  if (browsing)
    return (
      <MarketplacePage
        plugins={plugins.data ?? { installed: [], org: [] }}
        onBack={() => setBrowsing(false)}
        onChanged={reloadAll}
        onReview={showTab}
      />
    );

  const inUse = {
    skills: instructions.data?.skills.filter(isInUse),
    rules: instructions.data?.rules.filter(isInUse),
    commands: instructions.data?.commands.filter(isInUse),
    mcp: servers.data?.filter(
      ({ trust }) => trust.decision === "ask_each" || trust.decision === "allow_tools",
    ),
    hooks: hooks.data?.filter(({ status }) => status === "active"),
    plugins: plugins.data?.installed,
  };
  const orgPlugins = tab === "plugins" ? (plugins.data?.org ?? []).map(() => ({ scope: "org" })) : [];

  function content() {
    if (tab === "mcp") return <McpServersPanel servers={servers} />;
    if (tab === "hooks") return <HooksPanel hooks={hooks} />;
    if (tab === "plugins")
      return (
        <Loaded from={plugins}>
          {(lists) => (
            <PluginsTab
              plugins={lists}
              query={filter.query}
              onBrowse={browse}
              onChanged={reloadAll}
              onReview={showTab}
            />
          )}
        </Loaded>
      );
    return (
      <Loaded from={instructions}>
        {(lists) => (
          <InstructionsTab
            tab={tab}
            lists={lists}
            filter={filter}
            onNew={add}
            onEdit={setEditedPath}
            onBrowse={browse}
            onChanged={instructions.reload}
          />
        )}
      </Loaded>
    );
  }

  return (
    <>
      <div className="st-stack st-search-bar">
        <div className="st-line st-toolbar">
          <Input
            icon="search"
            aria-label="Search skills, rules, MCPs…"
            placeholder="Search skills, rules, MCPs…"
            value={filter.query}
            onChange={(event) => setFilter({ ...filter, query: event.target.value })}
          />
          {tab !== "mcp" && tab !== "hooks" && (
            <Select
              label="Scope"
              value={filter.group}
              options={scopeOptions([...(inUse[tab] ?? []), ...orgPlugins], tab)}
              onChange={(group) => setFilter({ ...filter, group })}
            />
          )}
          <Button icon="plus" onClick={() => add("user")}>
            Add
          </Button>
          <Button variant="primary" onClick={browse}>
            Browse Marketplace
          </Button>
        </div>
        <div className="st-line st-toolbar">
          <Tabs
            label="Customize"
            value={tab}
            tabs={TABS.map((entry) => ({ ...entry, count: inUse[entry.value]?.length }))}
            onChange={setTab}
          />
          <IconButton icon="refresh" label="Refresh" onClick={reloadAll} />
        </div>
      </div>
      {content()}
      {adding && (
        <AddInstructionDialog {...adding} onCreated={editCreated} onClose={() => setAdding(undefined)} />
      )}
      {editedPath && (
        <InstructionEditorDialog
          path={editedPath}
          onSaved={instructions.reload}
          onClose={() => setEditedPath(undefined)}
        />
      )}
    </>
  );
}
