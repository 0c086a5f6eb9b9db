import { type Dock, isDockOpen, navigation, type Screen, useNavigation } from "@/lib/platform/navigation";
import { useProject } from "@/lib/platform/project/store";
import { planOf } from "@/lib/session/reply/plan";
import { selectTranscript, type SessionState, useSessionSelector } from "@/lib/session";
import { useSettings } from "@/lib/settings";
import { isTextField, ResizeHandle, useEscape } from "@/views/ui";
import { Hosted } from "./Hosted";
import type { Slot } from "./hosted-views";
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

  useEscape(!hidden && SCREENS_LEFT_BY_ESCAPE.includes(screen), ({ target }) => {
    if (isTextField(target)) return false;
    navigation.show("run");
  });

  if (!useEver(!hidden)) return null;

  function dock(name: Dock, slot: Slot, allowed = true): ColumnPanel {
    return { name, slots: [slot], shown: allowed && !hidden && isDockOpen(shown, name) ? slot : undefined };
  }

  return (
    <div className="code-row" hidden={hidden}>
      <main className="code-main" data-narrow={preview && ""} style={preview && { width: conversationWidth }}>
        <Hosted slot="conversation" />
        {preview && (
          <ResizeHandle
            label="Resize the conversation"
            edge={mirrored ? "left" : "right"}
            size={conversationWidth}
            min={MIN_CONVERSATION_WIDTH}
            max={() => window.innerWidth - ROOM_FOR_PREVIEW}
            onResize={setConversationWidth}
            onReset={() => setConversationWidth()}
          />
        )}
      </main>
      <SideColumn
        name="work"
        defaultWidth={460}
        mirrored={mirrored}
        fills={preview !== undefined}
        upper={{ name: "preview", slots: Object.values(PREVIEWS), shown: preview }}
        lower={dock("terminal", "terminalDock")}
      />
      <SideColumn
        name="tools"
        defaultWidth={420}
        mirrored={mirrored}
        upper={dock("browser", "browserPanel")}
        lower={{ name: "drawer", slots: DRAWERS, shown: drawer && `${drawer}Drawer` }}
      />
      <SideColumn
        name="status"
        defaultWidth={340}
        mirrored={mirrored}
        upper={dock("tasks", "tasksDock", hasProject)}
        lower={dock("plan", "planPanel", showsPlans)}
      />
    </div>
  );
}
