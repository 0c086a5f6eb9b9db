// Terminal tabs across a crash of the page's process. The page whose process died could not close its terminals,
// which carried on in the back end, and took with it which of the agent's were tabs. So the page keeps its tabs
// in storage that outlives it, and the page that replaces it shows them again from there.
import { asRecord, asText, asTexts } from "@/lib/base/json";
import { readStoredJson, writeStored } from "@/lib/base/storage";
import { ipcClient, loadedAfterCrash, type TerminalInfo } from "@/lib/platform/ipc";
import { navigation } from "@/lib/platform/navigation/actions";
import { isDockOpen, useNavigation } from "@/lib/platform/navigation/state";
import { isSameFolder, projectRelativePath } from "@/lib/platform/project/paths";
import { currentProject, type Project, useProject } from "@/lib/platform/project/store";
import { codeConversations } from "@/lib/session/conversations";
import { selectDock, showTab, type TerminalDock, useTerminalDocks } from "./docks";

const isIn = (root: string) => (terminal: TerminalInfo) =>
  isSameFolder(terminal.cwd, root) || projectRelativePath(root, terminal.cwd) !== undefined;

/**
 * Where the page keeps its docks' tabs, and whether each dock was open, for the page that replaces it should its
 * process die.
 */
const KEPT_TABS_KEY = "zuvo.terminalTabs";

type KeptDocks = Record<string, Pick<TerminalDock, "tabs" | "activeId"> & { open: boolean }>;

function readKeptDocks(): KeptDocks {
  const stored = Object.entries(asRecord(readStoredJson(KEPT_TABS_KEY)));
  return Object.fromEntries(
    stored.map(([conversationId, dock]) => {
      const { tabs, activeId, open } = asRecord(dock);
      return [conversationId, { tabs: asTexts(tabs), activeId: asText(activeId), open: open === true }];
    }),
  );
}

/** Answers a function that stores the docks with tabs whenever they are not the ones last stored. */
function dockKeeper(): () => void {
  let kept: string | undefined;
  return () => {
    const navigationState = useNavigation.getState();
    const withTabs = Object.entries(useTerminalDocks.getState()).filter(([, { tabs }]) => tabs.length > 0);
    const text = JSON.stringify(
      Object.fromEntries(
        withTabs.map(([conversationId, { tabs, activeId }]) => [
          conversationId,
          { tabs, activeId, open: isDockOpen(navigationState, "terminal", conversationId) },
        ]),
      ),
    );
    if (text !== kept && writeStored(KEPT_TABS_KEY, text)) kept = text;
  };
}

/**
 * Gives each conversation back the tabs it had of the terminals that the back end still has, and the shown one
 * those of the user's terminals that no tab was kept for, and opens the docks that were open. The agent's other
 * terminals are no tabs: they are the background tasks pane's.
 */
async function resumeTerminals(project: Project, kept: KeptDocks): Promise<void> {
  // A project is entered before its conversation is shown, which it is by the time the list comes.
  const terminals = (await ipcClient.terminal.list()).filter(isIn(project.path));
  const shown = useNavigation.getState().codeConversationId;
  if (terminals.length === 0 || currentProject()?.path !== project.path) return;
  const listed = new Map(terminals.map((terminal) => [terminal.terminalId, terminal]));
  const places = new Map<string, { terminal: TerminalInfo; conversationId: string }>();
  const wereOpen = new Set<string>();
  for (const [keptId, { tabs, open }] of Object.entries(kept)) {
    // A conversation that was never saved is not shown again, and its tabs would be out of reach.
    const conversationId = codeConversations.find(project.path, keptId) ? keptId : shown;
    if (open) wereOpen.add(conversationId);
    for (const terminalId of tabs) {
      const terminal = listed.get(terminalId);
      if (terminal && !places.has(terminalId)) places.set(terminalId, { terminal, conversationId });
    }
  }
  for (const terminal of terminals)
    if (terminal.owner.kind === "user" && !places.has(terminal.terminalId))
      places.set(terminal.terminalId, { terminal, conversationId: shown });
  if (places.size === 0) return;

  const { resumeTerminalSession } = await import("./terminal-session");
  const resumed = await Promise.all(
    [...places.values()].map(({ terminal }) => resumeTerminalSession(terminal)),
  );
  [...places].forEach(([terminalId, { conversationId }], index) => {
    if (resumed[index]) showTab(conversationId, terminalId);
  });
  for (const conversationId of new Set([...places.values()].map((place) => place.conversationId))) {
    const { tabs } = selectDock(useTerminalDocks.getState(), conversationId);
    if (tabs.length === 0) continue;
    const activeId = kept[conversationId]?.activeId;
    if (activeId && tabs.includes(activeId)) showTab(conversationId, activeId);
    if (wereOpen.has(conversationId)) navigation.setDockOpen("terminal", true, conversationId);
  }
}

/**
 * Keeps this page's tabs, and after a crash shows those of the page before again, with what they printed, once
 * their project is open. After an ordinary load the tabs kept are those of a page that closed its own, and are
 * let go.
 */
export function resumeTerminalsAfterCrash(): () => void {
  // Read before this page keeps its own.
  const kept = readKeptDocks();
  const keep = dockKeeper();
  const stopKeeping = [useTerminalDocks.subscribe(keep), useNavigation.subscribe(keep)];
  let stop = () => {};
  let stopped = false;
  const resume = (project: Project) =>
    resumeTerminals(project, kept).catch((error: unknown) =>
      console.error("Could not show the terminals again after the window was reloaded", error),
    );
  void loadedAfterCrash().then((crashed) => {
    if (stopped) return;
    if (!crashed) return keep();
    const project = currentProject();
    if (project) return void resume(project);
    stop = useProject.subscribe(({ project }) => {
      if (!project) return;
      stop();
      void resume(project);
    });
  });
  return () => {
    stopped = true;
    stopKeeping.forEach((stopOne) => stopOne());
    stop();
  };
}
