import { isSignedOut } from "@/lib/platform/cloud/auth";
import { appWindow, platform } from "@/lib/platform/ipc";
import { currentProject } from "@/lib/platform/project/store";
import { navigation } from "../platform/navigation/actions";
import { chordOf } from "../platform/navigation/chord";
import { openProject } from "./projects";
import { type Drawer, useNavigation } from "../platform/navigation/state";

/** Files and search have nothing to show without a project, so they ask for one, from the code area. */
export function toggleProjectDrawer(drawer: Drawer): void {
  if (drawer === "sourceControl" || currentProject()) return navigation.toggleDrawer(drawer);
  if (useNavigation.getState().area !== "code") navigation.switchArea("code");
  void openProject();
}

/** Asks the open search drawer to take the focus back to its query, or to close when its query has it. */
export const SEARCH_SHORTCUT_EVENT = "zuvo:search-shortcut";

/**
 * The shortcut gives the focus to a search drawer that is open but was left for something else, bringing it
 * forward where a small window had folded it away.
 */
function toggleSearch(): void {
  const { area, drawer } = useNavigation.getState();
  if (area !== "code" || drawer !== "search") return toggleProjectDrawer("search");
  navigation.raise("drawer");
  window.dispatchEvent(new Event(SEARCH_SHORTCUT_EVENT));
}

/** By the keys as they are written for the user. */
const SHORTCUTS: Record<string, (() => unknown) | undefined> = {
  "Ctrl+W": navigation.closeCurrentTab,
  "Ctrl+Shift+W": appWindow.close,
  "Ctrl+K": () => navigation.setSearchDialogOpen(!useNavigation.getState().searchDialogOpen),
  "Ctrl+B": navigation.toggleSidebar,
  "Ctrl+,": () => navigation.openSettings(),
  "Ctrl+Shift+F": toggleSearch,
  "Ctrl+Shift+G": () => toggleProjectDrawer("sourceControl"),
  "Ctrl+`": () => navigation.toggleDock("terminal"),
};

/**
 * Keys that an editor would take for a command of its own and keep from the page: the code editor's first key of
 * its two-key commands, the composer's bold.
 */
const TAKEN_BY_AN_EDITOR: Record<string, string | undefined> = {
  "Ctrl+K": ".monaco-editor",
  "Ctrl+B": ".ProseMirror",
};

/** On macOS the window's own menu closes tabs and windows, and tells the page with "zuvo:close-tab". */
const LEFT_TO_THE_MAC_MENU = new Set(["Ctrl+W", "Ctrl+Shift+W"]);

/**
 * The keys that work on the sign-in screen too. The others open what only a signed-in window shows, which would
 * otherwise wait unseen and come up all at once after signing in. While the session is still being checked they
 * work, for the window that is about to show.
 */
const WINDOW_KEYS = new Set(["Ctrl+W", "Ctrl+Shift+W"]);

/** A key that the terminal or an editor has used is theirs. */
function runShortcut(event: KeyboardEvent): void {
  const chord = chordOf(event);
  const action = SHORTCUTS[chord];
  if (!action || event.defaultPrevented || (LEFT_TO_THE_MAC_MENU.has(chord) && platform.isMac())) return;
  if (!WINDOW_KEYS.has(chord) && isSignedOut()) return;
  event.preventDefault();
  action();
}

/** The window's search and sidebar are asked for from the editors too, before the editor sees the key. */
function runBeforeTheEditor(event: KeyboardEvent): void {
  const editor = TAKEN_BY_AN_EDITOR[chordOf(event)];
  if (!editor || !(event.target instanceof Element && event.target.closest(editor))) return;
  event.stopPropagation();
  runShortcut(event);
}

export function installShortcuts(): () => void {
  window.addEventListener("keydown", runBeforeTheEditor, { capture: true });
  window.addEventListener("keydown", runShortcut);
  window.addEventListener("zuvo:close-tab", navigation.closeCurrentTab);
  return () => {
    window.removeEventListener("keydown", runBeforeTheEditor, { capture: true });
    window.removeEventListener("keydown", runShortcut);
    window.removeEventListener("zuvo:close-tab", navigation.closeCurrentTab);
  };
}
