import { type ComponentType, lazy } from "react";
import type { Drawer, NavigationState } from "@/lib/platform/navigation";

/** Every place in the window that another area fills. */
export type Slot =
  // The code area's main column, and the panels beside it.
  | "conversation"
  | "fileView"
  | "changesView"
  | "diffView"
  | `${Drawer}Drawer`
  | "terminalDock"
  | "tasksDock"
  | "browserPanel"
  | "planPanel"
  // The chat area's main column.
  | "launcher"
  | "chatPane"
  | "avatars"
  | "chatProject"
  // The title bar.
  | "branchChip"
  // Dialogs, each mounted only while it is open.
  | "settings"
  | "trustDialog"
  | "newProjectDialog"
  | "shareDialog"
  | "voiceOverlay";

/** The view for each place, loaded on first use. A view takes no properties: it reads the stores. */
export const HOSTED_VIEWS: Partial<Record<Slot, ComponentType>> = {
  conversation: lazy(async () => ({
    default: (await import("@/views/code/ShownConversation")).ShownConversation,
  })),
  fileView: lazy(async () => ({ default: (await import("@/views/workspace/editor/FileView")).FileView })),
  changesView: lazy(async () => ({
    default: (await import("@/views/workspace/diff/ChangesView")).ChangesView,
  })),
  diffView: lazy(async () => ({ default: (await import("@/views/workspace/diff/GitDiffView")).GitDiffView })),
  filesDrawer: lazy(async () => ({
    default: (await import("@/views/workspace/files/FilesDrawer")).FilesDrawer,
  })),
  searchDrawer: lazy(async () => ({
    default: (await import("@/views/workspace/search/SearchDrawer")).SearchDrawer,
  })),
  sourceControlDrawer: lazy(async () => ({
    default: (await import("@/views/workspace/git/SourceControlDrawer")).SourceControlDrawer,
  })),
  terminalDock: lazy(async () => ({
    default: (await import("@/views/workspace/terminal/TerminalPane")).TerminalPane,
  })),
  browserPanel: lazy(async () => ({
    default: (await import("@/views/workspace/browser/BrowserPane")).BrowserPane,
  })),
  branchChip: lazy(async () => ({ default: (await import("@/views/workspace/git/BranchChip")).BranchChip })),
  planPanel: lazy(async () => ({ default: (await import("@/views/workspace/plan/PlanPanel")).PlanPanel })),
  tasksDock: lazy(async () => ({ default: (await import("@/views/code/tasks/TasksDock")).TasksDock })),
  launcher: lazy(async () => ({ default: (await import("@/views/chat/Launcher")).Launcher })),
  chatPane: lazy(async () => ({ default: (await import("@/views/chat/pane/ShownChat")).ShownChat })),
  avatars: lazy(async () => ({ default: (await import("@/views/chat/avatars/AvatarsView")).AvatarsView })),
  chatProject: lazy(async () => ({
    default: (await import("@/views/chat/project/ShownProject")).ShownProject,
  })),
  shareDialog: lazy(async () => ({
    default: (await import("@/views/chat/ShownShareDialog")).ShownShareDialog,
  })),
  voiceOverlay: lazy(async () => ({ default: (await import("@/views/chat/voice/ChatVoice")).ChatVoice })),
  settings: lazy(async () => ({ default: (await import("@/views/settings/SettingsModal")).SettingsModal })),
  trustDialog: lazy(async () => ({
    default: (await import("@/views/code/project/TrustDialog")).TrustDialog,
  })),
  newProjectDialog: lazy(async () => ({
    default: (await import("@/views/code/project/NewProjectDialog")).NewProjectDialog,
  })),
};

/**
 * The views that put the focus in a field of their own when they come, with when each is wanted: what is typed
 * while one loads goes into its field.
 */
export const FIELD_VIEWS: Partial<Record<Slot, (state: NavigationState) => boolean>> = {
  conversation: ({ area }) => area === "code",
  searchDrawer: ({ area, drawer }) => area === "code" && drawer === "search",
  launcher: ({ area }) => area === "chat",
};
