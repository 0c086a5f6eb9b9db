/** What the window shows. The open project is `lib/project`'s, and the open chat `lib/chats`'. */
import { create } from "zustand";
import { readStored } from "@/lib/base/storage";

export const SIDEBAR_KEY = "zuvo.sidebar.visible";

export type Area = "chat" | "code";
export type Screen = "launcher" | "run" | "files" | "changes" | "diff" | "plan";
export type NavigationMode = "Auto" | "Chat" | "Plan";

/** At most one drawer is open at a time. */
export type Drawer = "files" | "search" | "sourceControl";

/** Docks are open or closed for each conversation separately. */
export type Dock = "terminal" | "tasks" | "browser" | "plan";

/** The six places beside the conversation, by what they hold. */
export type Panel = Dock | "preview" | "drawer";

/** The side columns, each with an upper and a lower panel. */
export type Column = "work" | "tools" | "status";

export const COLUMN_OF: Record<Panel, Column> = {
  preview: "work",
  terminal: "work",
  browser: "tools",
  drawer: "tools",
  tasks: "status",
  plan: "status",
};

export interface OutOfSight {
  /** The side columns that the window has no room for. */
  folded: Column[];
  /** The open panels that one filling the row or their column covers. */
  covered: Panel[];
}

/** Panels out of sight stay open: their buttons bring them back. */
export const useFoldedColumns = create<OutOfSight>(() => ({ folded: [], covered: [] }));

export const isOutOfSight = ({ folded, covered }: OutOfSight, panel: Panel) =>
  folded.includes(COLUMN_OF[panel]) || covered.includes(panel);

export const isFolded = (panel: Panel) => isOutOfSight(useFoldedColumns.getState(), panel);

export interface SearchHit {
  path: string;
  line: number;
  column: number;
  length: number;
}

/** What comes back when a conversation is shown again. */
export interface ConversationView {
  screen: Screen;
  drawer: Drawer | undefined;
  filesTarget: string | undefined;
  openTabs: string[];
  diffPath: string | undefined;
  /** A file picked elsewhere to be shown among the changes. A new record for every pick, also of the same file. */
  focusedChange: { path: string } | undefined;
  searchHit: SearchHit | undefined;
}

export interface NavigationState extends ConversationView {
  area: Area;
  mode: NavigationMode;
  codeConversationId: string;
  /** The open docks, by conversation. */
  docks: Record<string, Dock[]>;
  /** The panels other than docks that fill their column. */
  expanded: Panel[];
  /** The docks that fill their column, by conversation. */
  expandedDocks: Record<string, Dock[]>;
  /** The panels as they were opened or brought forward, the latest last: a window short of room shows the latest. */
  raised: Panel[];
  sidebarVisible: boolean;
  settingsOpen: boolean;
  settingsTab: string | undefined;
  searchDialogOpen: boolean;
  newProjectDialogOpen: boolean;
  newChatProjectDialogOpen: boolean;
  voiceOpen: boolean;
  shareChatId: string | undefined;
  chatProjectId: string | undefined;
  /** The avatars view is selected: its list when there is no `id`, else that avatar's page. */
  avatarSelection: { id?: string } | undefined;
}

export const PLAIN_VIEW: ConversationView = {
  screen: "run",
  drawer: undefined,
  filesTarget: undefined,
  openTabs: [],
  diffPath: undefined,
  focusedChange: undefined,
  searchHit: undefined,
};

export const useNavigation = create<NavigationState>(() => ({
  ...PLAIN_VIEW,
  area: "code",
  mode: "Auto",
  codeConversationId: crypto.randomUUID(),
  docks: {},
  expanded: [],
  expandedDocks: {},
  raised: [],
  sidebarVisible: readStored(SIDEBAR_KEY) !== "0",
  settingsOpen: false,
  settingsTab: undefined,
  searchDialogOpen: false,
  newProjectDialogOpen: false,
  newChatProjectDialogOpen: false,
  voiceOpen: false,
  shareChatId: undefined,
  chatProjectId: undefined,
  avatarSelection: undefined,
}));

export function isDockOpen(
  state: NavigationState,
  dock: Dock,
  conversationId = state.codeConversationId,
): boolean {
  return state.docks[conversationId]?.includes(dock) ?? false;
}

const DOCKS: readonly Panel[] = ["terminal", "tasks", "browser", "plan"] satisfies Dock[];
export const isDock = (panel: Panel): panel is Dock => DOCKS.includes(panel);

/** The panels that fill their column in the shown conversation, the latest last. */
export const expandedPanels = (state: NavigationState): Panel[] => [
  ...state.expanded,
  ...(state.expandedDocks[state.codeConversationId] ?? []),
];

/** The panels whose full screen takes the whole row beside the sidebar; the other docks expand within their column. */
export const FILLS_ROW: readonly Panel[] = ["preview", "drawer", "browser", "plan"];

/** The open panel that fills the row in the shown conversation, if any. */
export const fullScreenPanel = (state: NavigationState, open: readonly Panel[]): Panel | undefined =>
  expandedPanels(state).findLast((panel) => FILLS_ROW.includes(panel) && open.includes(panel));

/** Whether a file, the changes or a diff show beside the conversation. */
export const isPreview = (screen: Screen) => screen === "files" || screen === "changes" || screen === "diff";
