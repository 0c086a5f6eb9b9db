// The terminal tabs of each conversation. Whether a dock is open or expanded is `lib/navigation`'s.
import { create } from "zustand";
import { describeThrown } from "@/lib/platform/errors";
import {
  ipcClient,
  listen,
  loadedAfterCrash,
  type TerminalInfo,
  type TerminalLifecycle,
} from "@/lib/platform/ipc";
import { navigation } from "@/lib/platform/navigation/actions";
import { useNavigation } from "@/lib/platform/navigation/state";
import { isSameFolder, projectRelativePath } from "@/lib/platform/project/paths";
import { currentProject, type Project, useProject } from "@/lib/platform/project/store";
import { selectRun, sessionStore } from "@/lib/session";
import { useSettings } from "@/lib/settings";
import { getMeta } from "./meta";

/** Lets a new shell show its prompt before a command is typed into it. */
const SHELL_START_MS = 250;
const NO_SESSION = "Could not open a terminal session. Trust this project if you have not already.";

export interface TerminalDock {
  tabs: string[];
  activeId?: string;
  creating?: boolean;
  error?: string;
}

const EMPTY_DOCK: TerminalDock = { tabs: [] };

export const useTerminalDocks = create<Record<string, TerminalDock>>(() => ({}));

export const selectDock = (docks: Record<string, TerminalDock>, conversationId: string) =>
  docks[conversationId] ?? EMPTY_DOCK;

const loadSessions = () => import("./terminal-session");
const dockOf = (conversationId: string) => selectDock(useTerminalDocks.getState(), conversationId);

function updateDock(conversationId: string, change: Partial<TerminalDock>): void {
  useTerminalDocks.setState({ [conversationId]: { ...dockOf(conversationId), ...change } });
}

/** Adds the tab unless the dock has it, and shows it. */
export function showTab(conversationId: string, terminalId: string): void {
  const { tabs } = dockOf(conversationId);
  updateDock(conversationId, {
    tabs: tabs.includes(terminalId) ? tabs : [...tabs, terminalId],
    activeId: terminalId,
  });
}

function removeTab(terminalId: string): void {
  for (const [conversationId, dock] of Object.entries(useTerminalDocks.getState())) {
    if (!dock.tabs.includes(terminalId)) continue;
    const tabs = dock.tabs.filter((tab) => tab !== terminalId);
    updateDock(conversationId, {
      tabs,
      activeId: dock.activeId === terminalId ? tabs.at(-1) : dock.activeId,
    });
  }
}

/** `body` is the element that will show it. Answers nothing when the terminal was refused. */
export async function openTerminal(conversationId: string, body: HTMLElement | null = null) {
  const { creating, tabs } = dockOf(conversationId);
  if (creating || tabs.length >= useSettings.getState().app.maxUserTerminals) return undefined;
  const cwd = currentProject()?.path;
  updateDock(conversationId, { creating: true, error: undefined });
  try {
    const { createTerminalSession, measureTerminalSize } = await loadSessions();
    const terminalId = await createTerminalSession(cwd, measureTerminalSize(body));
    showTab(conversationId, terminalId);
    return terminalId;
  } catch (error) {
    console.error(error);
    updateDock(conversationId, { error: describeThrown(error, "Failed to open terminal session") });
    return undefined;
  } finally {
    updateDock(conversationId, { creating: false });
  }
}

export async function closeTerminal(conversationId: string, terminalId: string): Promise<void> {
  removeTab(terminalId);
  const { closeSession } = await loadSessions();
  await closeSession(terminalId).catch((error: unknown) =>
    updateDock(conversationId, { error: describeThrown(error) }),
  );
}

/** For a conversation that is deleted, whose terminals nobody could reach any more. */
export function closeTerminalsOf(conversationId: string): void {
  for (const terminalId of dockOf(conversationId).tabs) void closeTerminal(conversationId, terminalId);
}

/** Opens the shown conversation's dock and types a command into its first running terminal, or a new one. */
export async function runInTerminal(command: string): Promise<void> {
  const conversationId = useNavigation.getState().codeConversationId;
  updateDock(conversationId, { error: undefined });
  const running = dockOf(conversationId).tabs.find((tab) => getMeta(tab)?.status === "running");
  // Started before the dock opens, which would otherwise start a first terminal of its own.
  const target = running ?? openTerminal(conversationId);
  navigation.setDockOpen("terminal", true, conversationId);

  const terminalId = await target;
  if (!terminalId) return updateDock(conversationId, { error: NO_SESSION });
  showTab(conversationId, terminalId);
  if (!running) await new Promise((resolve) => setTimeout(resolve, SHELL_START_MS));
  const { writeSession } = await loadSessions();
  await writeSession(terminalId, `${command}\n`).catch((error: unknown) =>
    console.error("Failed to run command in terminal", error),
  );
}

async function followLifecycle(event: TerminalLifecycle): Promise<void> {
  const { phase, terminalId, label, runId, workspaceRoot, inPanel } = event;
  if (phase === "closed") {
    (await loadSessions()).disposeViewer(terminalId);
    removeTab(terminalId);
  } else if (phase === "started" && inPanel && isSameFolder(workspaceRoot, currentProject()?.path)) {
    const run = selectRun(sessionStore.getState(), runId ?? undefined);
    const conversationId = run?.conversationId ?? useNavigation.getState().codeConversationId;
    const { viewTerminalSession } = await loadSessions();
    const title = label || "agent terminal";
    const attached = viewTerminalSession({ terminalId, title, cwd: workspaceRoot ?? "", interactive: true });
    showTab(conversationId, terminalId);
    await attached;
  }
}

/** Gives the terminals that the agent opens in the panel a tab, for as long as they exist. */
export function watchAgentTerminals(): () => void {
  return listen("terminal://lifecycle", (event) =>
    followLifecycle(event).catch((error: unknown) =>
      console.error("Could not show the terminal tab the agent opened", error),
    ),
  );
}

const isUsersIn = (root: string) => (terminal: TerminalInfo) =>
  terminal.owner.kind === "user" &&
  (isSameFolder(terminal.cwd, root) || projectRelativePath(root, terminal.cwd) !== undefined);

/** Gives the shown conversation a tab for each of the user's terminals in the project, and opens its dock. */
async function resumeTerminals(project: Project): Promise<void> {
  // A project is entered before its conversation is shown, which it is by the time the list comes.
  const terminals = (await ipcClient.terminal.list()).filter(isUsersIn(project.path));
  const conversationId = useNavigation.getState().codeConversationId;
  if (terminals.length === 0 || currentProject()?.path !== project.path) return;
  const { resumeTerminalSession } = await loadSessions();
  for (const { terminalId, cwd } of terminals)
    if (await resumeTerminalSession(terminalId, cwd)) showTab(conversationId, terminalId);
  if (dockOf(conversationId).tabs.length > 0) navigation.setDockOpen("terminal", true, conversationId);
}

/**
 * The page whose process died could not close its terminals, which carried on in the back end. The page that
 * replaces it shows them again, with what they printed, once it has opened their project.
 */
export function resumeTerminalsAfterCrash(): () => void {
  let stop = () => {};
  let stopped = false;
  const resume = (project: Project) =>
    resumeTerminals(project).catch((error: unknown) =>
      console.error("Could not show the terminals again after the window was reloaded", error),
    );
  void loadedAfterCrash().then((crashed) => {
    if (!crashed || stopped) return;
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
    stop();
  };
}
