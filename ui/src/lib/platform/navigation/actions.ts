import { changesNothing } from "@/lib/base/changes";
import { focusMainAreaLeaving } from "@/lib/base/main-focus";
import { writeStored } from "@/lib/base/storage";
import {
  type Area,
  COLUMN_OF,
  type ConversationView,
  type Dock,
  isDock,
  type Drawer,
  FILLS_ROW,
  isDockOpen,
  isFolded,
  isPreview,
  type NavigationState,
  type Panel,
  PLAIN_VIEW,
  type Screen,
  type SearchHit,
  SIDEBAR_KEY,
  useNavigation,
} from "./state";

const { getState: get, setState: set } = useNavigation;

const AREA_HOMES = {
  chat: { screen: "launcher", mode: "Chat" },
  code: { screen: "run", mode: "Auto" },
} as const;

/** The screens that each drawer leads to. They leave when it does. */
const DRAWER_SCREENS: Record<Drawer, Screen[]> = {
  files: ["files"],
  search: ["files"],
  sourceControl: ["changes", "diff"],
};

const rememberedViews = new Map<string, ConversationView>();

/** A member is added last, or moved there; the same list when it already is as asked. */
function withMember<T>(members: T[], member: T, on: boolean): T[] {
  if (on ? members.at(-1) === member : !members.includes(member)) return members;
  const others = members.filter((other) => other !== member);
  return on ? [...others, member] : others;
}

/** The same record when the conversation's list is unchanged. */
function withList<T>(lists: Record<string, T[]>, key: string, list: T[]): Record<string, T[]> {
  return (lists[key] ?? []) === list || (!lists[key] && list.length === 0)
    ? lists
    : { ...lists, [key]: list };
}

/** A transition that changes nothing answers the state it was given, so that nobody is told of it. */
function unlessSame(state: NavigationState, change: Partial<NavigationState>): Partial<NavigationState> {
  return changesNothing(state, change) ? state : change;
}

function screenBeside(drawer: Drawer, { screen, diffPath, filesTarget, searchHit }: NavigationState): Screen {
  if (drawer === "sourceControl" && diffPath) return "diff";
  if (filesTarget && (drawer === "files" || (drawer === "search" && searchHit))) return "files";
  return isPreview(screen) && !DRAWER_SCREENS[drawer].includes(screen) ? "run" : screen;
}

/** Brings a panel forward. In the shown conversation, a panel that filled the row or its column gives way. */
function raising(panel: Panel, inShownConversation = true): Partial<NavigationState> {
  const { raised, expanded, expandedDocks, codeConversationId: id } = get();
  const forward = { raised: withMember(raised, panel, true) };
  if (!inShownConversation) return forward;
  const keeps = (other: Panel) =>
    other === panel || (!FILLS_ROW.includes(other) && COLUMN_OF[other] !== COLUMN_OF[panel]);
  return {
    ...forward,
    expanded: expanded.filter(keeps),
    expandedDocks: { ...expandedDocks, [id]: (expandedDocks[id] ?? []).filter(keeps) },
  };
}

function enterCodeArea(): void {
  if (get().area !== "code") navigation.switchArea("code");
}

export const navigation = {
  switchArea: (area: Area) => set({ area, ...AREA_HOMES[area] }),

  /** Shows a screen of the code area. */
  show(
    screen: Screen,
    details: Partial<Pick<NavigationState, "mode" | "diffPath" | "focusedChange">> = {},
  ): void {
    enterCodeArea();
    set({ screen, ...details, ...(isPreview(screen) && raising("preview")) });
  },

  /** Shows a code conversation, with the drawer, tabs and preview that it had when it was last shown. */
  showConversation(codeConversationId: string): void {
    const { screen, drawer, filesTarget, openTabs, diffPath, focusedChange, searchHit, ...left } = get();
    const view = {
      screen: isPreview(screen) ? screen : "run",
      drawer,
      filesTarget,
      openTabs,
      diffPath,
      focusedChange,
      searchHit,
    } as const;
    rememberedViews.set(left.codeConversationId, view);
    set({
      ...(rememberedViews.get(codeConversationId) ?? PLAIN_VIEW),
      codeConversationId,
      area: "code",
      mode: "Auto",
    });
  },

  openFile(path: string, searchHit?: SearchHit): void {
    enterCodeArea();
    const { openTabs } = get();
    set({
      screen: "files",
      filesTarget: path,
      searchHit,
      openTabs: openTabs.includes(path) ? openTabs : [...openTabs, path],
      ...raising("preview"),
    });
  },

  /** Shows a folder's listing. A folder is never a tab, which is how the file view tells it from a file. */
  openFolder(path: string): void {
    set(({ openTabs }) => ({
      screen: "files",
      filesTarget: path,
      searchHit: undefined,
      openTabs: withMember(openTabs, path, false),
      ...raising("preview"),
    }));
  },

  renameTab(from: string, to: string): void {
    set(({ openTabs, filesTarget }) => ({
      openTabs: [...new Set(openTabs.map((tab) => (tab === from ? to : tab)))],
      filesTarget: filesTarget === from ? to : filesTarget,
    }));
  },

  /** Closing the shown tab moves to its neighbour; closing the last one leaves the file view. */
  closeTab(path: string): void {
    const { openTabs: before, filesTarget, screen } = get();
    const openTabs = before.filter((tab) => tab !== path);
    if (path !== filesTarget) return set({ openTabs });
    const neighbour = openTabs[before.indexOf(path)] ?? openTabs.at(-1);
    set({
      openTabs,
      filesTarget: neighbour,
      searchHit: undefined,
      screen: !neighbour && screen === "files" ? "run" : screen,
    });
  },

  /** A folder's listing is no tab, and leaves the tabs alone. */
  closeCurrentTab(): void {
    const { screen, filesTarget, openTabs } = get();
    if (screen === "files" && filesTarget && openTabs.includes(filesTarget)) navigation.closeTab(filesTarget);
  },

  openDrawer(drawer: Drawer): void {
    enterCodeArea();
    set({ drawer, screen: screenBeside(drawer, get()), ...raising("drawer") });
  },

  closeDrawer(): void {
    const { drawer, screen } = get();
    const dependsOnDrawer =
      (drawer === "files" && screen === "files") || (drawer === "sourceControl" && screen === "changes");
    set({ drawer: undefined, screen: dependsOnDrawer ? "run" : screen });
    navigation.setExpanded("drawer", false);
  },

  /**
   * A tool open behind the chat area is closed, too: its button shows it open there. One that a small window
   * folded away is brought back instead, as it is out of sight.
   */
  toggleDrawer(drawer: Drawer): void {
    if (get().drawer !== drawer) return navigation.openDrawer(drawer);
    if (isFolded("drawer")) return navigation.raise("drawer");
    enterCodeArea();
    navigation.closeDrawer();
  },

  setDockOpen(dock: Dock, open: boolean, conversationId = get().codeConversationId): void {
    // The shown dock takes the focus with it as it goes, unless the focus is handed on first.
    if (!open && conversationId === get().codeConversationId) focusMainAreaLeaving(`[data-dock="${dock}"]`);
    set((state) => {
      const { docks, expandedDocks, codeConversationId } = state;
      const expanded = expandedDocks[conversationId] ?? [];
      return unlessSame(state, {
        docks: withList(docks, conversationId, withMember(docks[conversationId] ?? [], dock, open)),
        ...(open
          ? raising(dock, conversationId === codeConversationId)
          : { expandedDocks: withList(expandedDocks, conversationId, withMember(expanded, dock, false)) }),
      });
    });
  },

  toggleDock(dock: Dock): void {
    const wasOpen = isDockOpen(get(), dock);
    if (wasOpen && isFolded(dock)) return navigation.raise(dock);
    enterCodeArea();
    navigation.setDockOpen(dock, !wasOpen);
  },

  /** Brings an open panel forward, so that a window short of room shows it rather than one opened before it. */
  raise: (panel: Panel) => set(raising(panel)),

  setExpanded: (panel: Panel, on: boolean) =>
    set((state) => {
      const { expanded, expandedDocks, codeConversationId: id } = state;
      return unlessSame(
        state,
        isDock(panel)
          ? { expandedDocks: withList(expandedDocks, id, withMember(expandedDocks[id] ?? [], panel, on)) }
          : { expanded: withMember(expanded, panel, on) },
      );
    }),

  toggleSidebar(): void {
    const sidebarVisible = !get().sidebarVisible;
    set({ sidebarVisible });
    writeStored(SIDEBAR_KEY, sidebarVisible ? "1" : "0");
  },

  openSettings: (settingsTab?: string) => set({ settingsOpen: true, settingsTab }),
  closeSettings: () => set({ settingsOpen: false }),
  setSearchDialogOpen: (searchDialogOpen: boolean) => set({ searchDialogOpen }),
  setNewProjectDialogOpen: (newProjectDialogOpen: boolean) => set({ newProjectDialogOpen }),
  setNewChatProjectDialogOpen: (newChatProjectDialogOpen: boolean) => set({ newChatProjectDialogOpen }),
  setVoiceOpen: (voiceOpen: boolean) => set({ voiceOpen }),
  shareChat: (shareChatId: string | undefined) => set({ shareChatId }),
};
