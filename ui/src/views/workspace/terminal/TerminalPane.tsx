import { useEffect, useRef } from "react";
import { isDockOpen, navigation, useNavigation } from "@/lib/platform/navigation";
import { useProject } from "@/lib/platform/project/store";
import { useSettings } from "@/lib/settings";
import {
  closeTerminal,
  dockLimitNote,
  openTerminal,
  selectDock,
  showTab,
  tabLabel,
  useTerminalDocks,
} from "@/lib/workspace/terminal/docks";
import { endNote, type TerminalMeta, useTerminalMeta } from "@/lib/workspace/terminal/meta";
import { PanelHeader } from "@/views/ui/PanelHeader";
import { EmptyState, Icon, IconButton, LoadingState, Notice } from "@/views/ui";
import { TabStrip } from "../TabStrip";
import { HeldTerminals } from "./HeldTerminals";
import { TerminalScreen } from "./TerminalScreen";
import "../workspace.css";

const PANEL_LABELS = { expand: "Expand terminal", collapse: "Collapse terminal" };

/** A tab whose live view dropped output says so with a mark, and how much when the pointer is anywhere on it. */
function tabOf(id: string, position: number, meta: TerminalMeta | undefined) {
  const dropped = meta && meta.droppedBytes > 0;
  return {
    id,
    label: tabLabel(position),
    icon: <Icon name="terminal" />,
    trailing: dropped && <Icon name="alert" size={12} className="terminal-dropped" />,
    title: dropped
      ? `${meta.droppedBytes.toLocaleString("en-US")} bytes dropped from the live view`
      : undefined,
  };
}

/** The terminals of the shown conversation. Those of the others keep running out of sight. */
export function TerminalPane() {
  const conversationId = useNavigation((state) => state.codeConversationId);
  const isOpen = useNavigation((state) => state.area === "code" && isDockOpen(state, "terminal"));
  const project = useProject((state) => state.project);
  const maxSessions = useSettings((settings) => settings.app.maxUserTerminals);
  const { tabs, activeId, creating, error, held } = useTerminalDocks((docks) =>
    selectDock(docks, conversationId),
  );
  const metas = useTerminalMeta();
  const body = useRef<HTMLDivElement>(null);

  // A first terminal, also when the project has just been trusted.
  useEffect(() => {
    if (isOpen && project && selectDock(useTerminalDocks.getState(), conversationId).tabs.length === 0)
      void openTerminal(conversationId, body.current);
  }, [isOpen, conversationId, project]);

  if (!isOpen) return null;
  const atLimit = tabs.length >= maxSessions;
  const active = activeId ? metas[activeId] : undefined;
  const ended = active && endNote(active);

  return (
    <aside className="ws-panel" aria-label="Terminal" data-dock="terminal">
      <PanelHeader
        panel="terminal"
        title={
          <TabStrip
            label="Terminals"
            tabs={tabs.map((id, position) => tabOf(id, position, metas[id]))}
            activeId={activeId}
            onSelect={(id) => showTab(conversationId, id)}
            onClose={tabs.length > 1 ? (id) => closeTerminal(conversationId, id) : undefined}
          />
        }
        expandLabels={PANEL_LABELS}
        expandPressed
        closeLabel="Hide terminal"
        onClose={() => navigation.setDockOpen("terminal", false)}
      >
        <IconButton
          icon="plus"
          label="New terminal"
          tooltip={atLimit ? dockLimitNote(maxSessions) : undefined}
          disabled={atLimit}
          onClick={(event) => openTerminal(conversationId, body.current, event.currentTarget)}
        />
      </PanelHeader>
      {active?.degraded && <Notice tone="warning">{active.degraded}</Notice>}
      {error && <Notice tone="warning">{error}</Notice>}
      {held && held.length > 0 && <HeldTerminals conversationId={conversationId} held={held} />}
      {ended && <Notice>{ended}</Notice>}
      <div ref={body} className="terminal-body">
        {activeId ? (
          <TerminalScreen key={activeId} terminalId={activeId} autoFocus />
        ) : creating ? (
          <LoadingState />
        ) : (
          <EmptyState icon="terminal">No terminal sessions open</EmptyState>
        )}
      </div>
    </aside>
  );
}
