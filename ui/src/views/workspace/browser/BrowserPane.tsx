import { useEffect, useRef, useState } from "react";
import {
  isBlank,
  navigateTab,
  openTab,
  scopedTabs,
  shownTab,
  type TabOutcome,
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
  const address = useRef<HTMLInputElement>(null);
  const opening = useRef<Promise<TabOutcome>>(undefined);

  const shown = shownTab(browser, conversationId);
  const shownId = shown?.id;
  const inFront = shownId === browser.active;
  // A blank page is the web view's own white, whatever the theme: the pane's hint stands in for it.
  const blank = !shown || isBlank(shown);
  useViewPlacement(page, inFront && !suspended && !blank);

  useEffect(() => {
    if (shownId && !inFront) void ipcClient.browser.activate(shownId);
  }, [shownId, inFront]);

  async function attempt(action: Promise<TabOutcome | void>): Promise<boolean> {
    setError(undefined);
    const failure = await action.then(
      (outcome) => outcome?.error,
      (thrown: Error) => thrown.message,
    );
    if (failure) setError(failure);
    return !failure;
  }

  /** What is typed at once goes to the address of the new tab, even before the tab is there. */
  function newTab(): void {
    address.current?.focus();
    const opened = openTab();
    opening.current = opened;
    void attempt(opened).finally(() => {
      if (opening.current === opened) opening.current = undefined;
    });
  }

  async function go(text: string): Promise<TabOutcome> {
    const opened = await opening.current;
    const id = opened?.tabId ?? shownId;
    return id ? navigateTab(id, text) : openTab(text);
  }

  return (
    <aside className="ws-panel browser-pane" aria-label="Browser" data-dock="browser">
      <PanelHeader
        panel="browser"
        title={
          <TabStrip
            label="Browser tabs"
            tabs={scopedTabs(browser, conversationId).map((tab) => ({
              id: tab.id,
              label: tabTitle(tab),
              // A narrow tab shows only its icon.
              title: tabTitle(tab),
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
        <IconButton icon="plus" label="New tab" onClick={newTab} />
      </PanelHeader>
      <AddressBar
        tab={shown}
        field={address}
        onStep={(step) => shownId && attempt(ipcClient.browser.go(shownId, step))}
        onSubmit={(text) => attempt(go(text))}
      />
      {error && <Notice tone="danger">{error}</Notice>}
      <div ref={page} className="browser-page">
        {blank && <EmptyState icon="globe">Enter an address above to open a page.</EmptyState>}
      </div>
    </aside>
  );
}

export const BrowserPane = whileShown((state) => isDockOpen(state, "browser"), Pane);
