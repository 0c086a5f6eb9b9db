/** The built-in browser's tabs. The back end has one list; here each belongs to a conversation. */
import { create } from "zustand";
import {
  type BrowserPanelState,
  type BrowserTab,
  type BrowserOpResult,
  ipcClient,
  listen,
} from "@/lib/platform/ipc";
import { registerBrowserPane } from "@/lib/platform/links";
import { navigation, useNavigation } from "@/lib/platform/navigation";
import { sessionStore } from "@/lib/session";
import { settingsStore } from "@/lib/settings";

interface BrowserState extends BrowserPanelState {
  /** The conversation of each tab. */
  owners: Record<string, string>;
  /** The tab that each conversation last had in front. */
  lastShown: Record<string, string>;
}

export const useBrowser = create<BrowserState>(() => ({ tabs: [], active: null, owners: {}, lastShown: {} }));

let userActions = 0;

const shownConversation = () => useNavigation.getState().codeConversationId;

/** The back end does not say for whom it opens a tab, so the latest run is taken to have asked. */
function agentConversation(): string {
  const run = sessionStore.getState().runs.findLast(({ status }) => status === "running");
  return run?.conversationId ?? shownConversation();
}

export function scopedTabs({ tabs, owners }: BrowserState, conversationId: string): BrowserTab[] {
  return tabs.filter((tab) => owners[tab.id] === conversationId);
}

export function shownTab(state: BrowserState, conversationId: string): BrowserTab | undefined {
  const tabs = scopedTabs(state, conversationId);
  const withId = (id: string | null | undefined) => tabs.find((tab) => tab.id === id);
  return withId(state.active) ?? withId(state.lastShown[conversationId]) ?? tabs[0];
}

/** A tab that shows no page yet, such as a new one. */
export const isBlank = ({ url }: BrowserTab) => url === "" || url === "about:blank";

export function tabTitle({ title, url }: BrowserTab): string {
  return title.trim() || (URL.canParse(url) && new URL(url).host) || "New tab";
}

function applySnapshot({ tabs, active }: BrowserPanelState): void {
  const newOwner = userActions > 0 ? shownConversation() : agentConversation();
  useBrowser.setState((before) => {
    const owners = Object.fromEntries(tabs.map(({ id }) => [id, before.owners[id] ?? newOwner]));
    const inFront = active && owners[active] ? { [owners[active]]: active } : {};
    return { tabs, active, owners, lastShown: { ...before.lastShown, ...inFront } };
  });
}

function giveTab(id: string, conversationId: string): void {
  useBrowser.setState(({ owners }) => ({ owners: { ...owners, [id]: conversationId } }));
}

/** What became of something the user did: the tab it shows, or why it failed. */
export interface TabOutcome {
  tabId?: string;
  error?: string;
}

async function asUser(action: () => Promise<BrowserOpResult>): Promise<TabOutcome> {
  const conversationId = shownConversation();
  userActions += 1;
  try {
    const { tab, error } = await action();
    if (tab) giveTab(tab.id, conversationId);
    return { tabId: tab?.id, error: error ?? undefined };
  } finally {
    userActions -= 1;
  }
}

export const openTab = (url?: string) => asUser(() => ipcClient.browser.open(url, true));

/**
 * Opens the pane and the address in it, as the user's own action: in the tab in front unless a new one is asked
 * for. Answers the error's text, if there is one.
 */
export async function openUrl(url: string, newTab = false): Promise<string | undefined> {
  navigation.setDockOpen("browser", true);
  return (await asUser(() => ipcClient.browser.open(url, newTab))).error;
}

export const navigateTab = (id: string, url: string) => asUser(() => ipcClient.browser.navigate(id, url));

/** The agent uses the active tab, whoever opened it, and its page must show where it was asked for. */
function showAgentPage(): void {
  const conversationId = agentConversation();
  const { active } = useBrowser.getState();
  if (active) giveTab(active, conversationId);
  navigation.setDockOpen("browser", true, conversationId);
}

async function openLinkInPanel(url: string): Promise<boolean> {
  if (useNavigation.getState().area !== "code" || (await openTab(url)).error !== undefined) return false;
  navigation.setDockOpen("browser", true);
  return true;
}

export function watchBrowser(): () => void {
  const stops = [listen("browser://tabs", applySnapshot), listen("browser://show", showAgentPage)];
  registerBrowserPane({
    takesLinks: () => settingsStore.get().app.openLinksInBuiltInBrowser,
    open: openLinkInPanel,
  });
  // The tabs outlive a reload of the interface, and one may still lie over it. A failure loses nothing: every
  // event carries the whole list.
  ipcClient.browser.hide().catch(() => undefined);
  ipcClient.browser.state().then(applySnapshot, () => undefined);
  return () => {
    stops.forEach((stop) => stop());
    registerBrowserPane(undefined);
  };
}
