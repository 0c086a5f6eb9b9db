import { useEffect, useRef, useState } from "react";
import {
  navigateTab,
  openTab,
  scopedTabs,
  shownTab,
  tabTitle,
  useBrowser,
} from "@/lib/workspace/browser/tabs";
import { ipcClient } from "@/lib/platform/ipc";
import { isDockOpen, navigation, type NavigationState, useNavigation } from "@/lib/platform/navigation";
import { PanelHeader } from "@/views/ui/PanelHeader";
import { EmptyState, Icon, IconButton, Notice } from "@/views/ui";
import { TabStrip } from "../TabStrip";
import { whileShown } from "../while-shown";
import { AddressBar } from "./AddressBar";
import { useViewPlacement } from "./use-view-placement";
import "../workspace.css";
import "./browser.css";

function isSuspended(state: NavigationState): boolean {
  return state.settingsOpen || state.searchDialogOpen || state.newProjectDialogOpen || state.voiceOpen;
}

/** The frame around the shown conversation's pages. The page itself is a native view laid over it. */
function Pane() {
  const conversationId = useNavigation((state) => state.codeConversationId);
  const suspended = useNavigation(isSuspended);
  const browser = useBrowser();
  const [error, setError] = useState<string>();
  const page = useRef<HTMLDivElement>(null);

  const shown = shownTab(browser, conversationId);
  const shownId = shown?.id;
  const inFront = shownId === browser.active;
  useViewPlacement(page, inFront && !suspended);

  useEffect(() => {
    if (shownId && !inFront) void ipcClient.browser.activate(shownId);
  }, [shownId, inFront]);

  async function attempt(action: Promise<string | void>): Promise<boolean> {
    setError(undefined);
    const failure = await action.catch((thrown: Error) => thrown.message);
    if (failure) setError(failure);
    return !failure;
  }

  return (
    <aside className="ws-panel browser-pane" aria-label="Browser">
      <PanelHeader
        panel="browser"
        title={
          <TabStrip
            label="Browser tabs"
            tabs={scopedTabs(browser, conversationId).map((tab) => ({
              id: tab.id,
              label: tabTitle(tab),
              icon: <Icon name="globe" />,
            }))}
            activeId={shownId}
            closeLabel="Close tab"
            onSelect={ipcClient.browser.activate}
            onClose={ipcClient.browser.close}
          />
        }
        closeLabel="Close browser"
        onClose={() => navigation.setDockOpen("browser", false)}
      >
        <IconButton icon="plus" label="New tab" onClick={() => attempt(openTab())} />
      </PanelHeader>
      <AddressBar
        tab={shown}
        onStep={(step) => shownId && attempt(ipcClient.browser.go(shownId, step))}
        onSubmit={(text) => attempt(shownId ? navigateTab(shownId, text) : openTab(text))}
      />
      {error && <Notice tone="danger">{error}</Notice>}
      <div ref={page} className="browser-page">
        {!shown && <EmptyState icon="globe">Enter an address above to open a page.</EmptyState>}
      </div>
    </aside>
  );
}

export const BrowserPane = whileShown((state) => isDockOpen(state, "browser"), Pane);
