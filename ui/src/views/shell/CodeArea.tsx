import { useEffect, useRef, useState } from "react";
import {
  type Column,
  COLUMN_OF,
  type Dock,
  expandedPanels,
  fullScreenPanel,
  isDockOpen,
  navigation,
  type Panel,
  type Screen,
  useFoldedColumns,
  useNavigation,
} from "@/lib/platform/navigation";
import { useProject } from "@/lib/platform/project/store";
import { planOf } from "@/lib/session/reply/plan";
import { selectTranscript, type SessionState, useSessionSelector } from "@/lib/session";
import { useSettings } from "@/lib/settings";
import { isTextField, ResizeHandle, useEscape } from "@/views/ui";
import { Hosted } from "./Hosted";
import type { Slot } from "./hosted-views";
import { adoptShownWidths, foldedColumns, useAdoptedWidth, widestInRow } from "./column-room";
import { type ColumnPanel, SideColumn } from "./SideColumn";
import { useEver } from "./use-ever";
import { useStoredSize } from "./use-stored-size";
import "./CodeArea.css";

const MIN_CONVERSATION_WIDTH = 340;
const ROOM_FOR_PREVIEW = 400;

const PREVIEWS: Partial<Record<Screen, Slot>> = {
  files: "fileView",
  changes: "changesView",
  diff: "diffView",
};
const DRAWERS: Slot[] = ["filesDrawer", "searchDrawer", "sourceControlDrawer"];
const SCREENS_LEFT_BY_ESCAPE: Screen[] = ["files", "changes", "plan"];

function hasPlans(session: SessionState, conversationId: string): boolean {
  const archived = session.archives[conversationId]?.pages.some((page) => page.plans > 0);
  return archived || selectTranscript(session, conversationId).some(planOf);
}

export function CodeArea({ hidden }: { hidden: boolean }) {
  const shown = useNavigation();
  const { screen, drawer, codeConversationId } = shown;
  const hasProject = useProject((state) => state.project !== undefined);
  const showsPlans = useSessionSelector(
    (session) => isDockOpen(shown, "plan") && hasPlans(session, codeConversationId),
  );
  const mirrored = useSettings((settings) => settings.app.panelLayout === "mirrored");
  const [conversationWidth, setConversationWidth] = useStoredSize("zuvo.previewChatWidth");
  const preview = PREVIEWS[screen];
  const row = useRef<HTMLDivElement>(null);
  const conversation = useRef<HTMLElement>(null);
  const [rowWidth, setRowWidth] = useState(Infinity);

  useEffect(() => {
    if (!row.current) return;
    const observer = new ResizeObserver(() => setRowWidth(row.current?.clientWidth ?? 0));
    observer.observe(row.current);
    return () => observer.disconnect();
  }, [hidden]);

  useEscape(!hidden && SCREENS_LEFT_BY_ESCAPE.includes(screen), ({ target }) => {
    if (isTextField(target)) return false;
    navigation.show("run");
  });

  function dock(name: Dock, slot: Slot, allowed = true): ColumnPanel {
    return { name, slots: [slot], shown: allowed && !hidden && isDockOpen(shown, name) ? slot : undefined };
  }
  const panels: Record<Column, [upper: ColumnPanel, lower: ColumnPanel]> = {
    work: [
      { name: "preview", slots: Object.values(PREVIEWS), shown: preview },
      dock("terminal", "terminalDock"),
    ],
    tools: [
      dock("browser", "browserPanel"),
      { name: "drawer", slots: DRAWERS, shown: drawer && `${drawer}Drawer` },
    ],
    status: [dock("tasks", "tasksDock", hasProject), dock("plan", "planPanel", showsPlans)],
  };
  const openPanels: Panel[] = Object.values(panels).flatMap((pair) =>
    pair.filter((panel) => panel.shown).map((panel) => panel.name),
  );
  const fullScreen = hidden ? undefined : fullScreenPanel(shown, openPanels);
  const fullColumn = fullScreen && COLUMN_OF[fullScreen];
  // A panel on full screen leaves the other columns out of sight, as a window short of room does.
  let folded: Column[] = [];
  if (fullColumn)
    folded = [...new Set(openPanels.map((panel) => COLUMN_OF[panel]))].filter(
      (column) => column !== fullColumn,
    );
  else if (!hidden) folded = foldedColumns(openPanels, shown.raised, rowWidth);
  const expandedInColumn = (column: Column) =>
    expandedPanels(shown).findLast((panel) => COLUMN_OF[panel] === column && openPanels.includes(panel));
  const covered = (hidden ? [] : openPanels).filter((panel) => {
    const expanded = expandedInColumn(COLUMN_OF[panel]);
    return (fullScreen && fullScreen !== panel) || (expanded && expanded !== panel);
  });
  const [foldedKey, coveredKey] = [folded.join(" "), covered.join(" ")];
  const beside = folded.includes("work") ? undefined : preview;
  // Once widths are adopted, what fills the row takes what they leave, so that the row has nothing to share out.
  const [adopted, setAdopted] = useState(false);
  useAdoptedWidth(conversation, beside !== undefined, setConversationWidth);
  useAdoptedWidth(row, true, () => setAdopted(true));

  useEffect(() => {
    const listed = <Member extends string>(key: string) => (key ? (key.split(" ") as Member[]) : []);
    useFoldedColumns.setState({ folded: listed<Column>(foldedKey), covered: listed<Panel>(coveredKey) });
  }, [foldedKey, coveredKey]);

  if (!useEver(!hidden)) return null;

  return (
    <div ref={row} className="code-row" hidden={hidden} data-adopted={adopted || undefined}>
      <main
        ref={conversation}
        className="code-main"
        tabIndex={-1}
        hidden={fullScreen !== undefined}
        data-narrow={beside && ""}
        style={beside && { width: conversationWidth }}
      >
        <Hosted slot="conversation" />
        {beside && (
          <ResizeHandle
            label="Resize the conversation"
            edge={mirrored ? "left" : "right"}
            size={conversationWidth}
            min={MIN_CONVERSATION_WIDTH}
            max={() =>
              widestInRow(conversation.current, MIN_CONVERSATION_WIDTH, window.innerWidth - ROOM_FOR_PREVIEW)
            }
            onResize={setConversationWidth}
            onReset={() => setConversationWidth()}
            onStart={adoptShownWidths}
          />
        )}
      </main>
      <SideColumn
        name="work"
        defaultWidth={460}
        mirrored={mirrored}
        fills={preview !== undefined || fullColumn === "work"}
        folded={folded.includes("work")}
        upper={panels.work[0]}
        lower={panels.work[1]}
      />
      <SideColumn
        name="tools"
        defaultWidth={420}
        mirrored={mirrored}
        fills={fullColumn === "tools"}
        folded={folded.includes("tools")}
        upper={panels.tools[0]}
        lower={panels.tools[1]}
      />
      <SideColumn
        name="status"
        defaultWidth={340}
        mirrored={mirrored}
        fills={fullColumn === "status"}
        folded={folded.includes("status")}
        upper={panels.status[0]}
        lower={panels.status[1]}
      />
    </div>
  );
}
