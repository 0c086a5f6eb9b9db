// The terminal tabs of each conversation. Whether a dock is open or expanded is `lib/navigation`'s, and kept here
// only for the page that replaces this one should its process die.
import { create } from "zustand";
import { holdKeysTypedIn } from "@/lib/base/early-keys";
import { asRecord, asText, asTexts } from "@/lib/base/json";
import { readStoredJson, writeStored } from "@/lib/base/storage";
import { describeThrown } from "@/lib/platform/errors";
import {
  ipcClient,
  failedWith,
  listen,
  loadedAfterCrash,
  type TerminalInfo,
  type TerminalLifecycle,
} from "@/lib/platform/ipc";
import { navigation } from "@/lib/platform/navigation/actions";
import { isDockOpen, useNavigation } from "@/lib/platform/navigation/state";
import { isSameFolder, projectRelativePath } from "@/lib/platform/project/paths";
import { currentProject, type Project, useProject } from "@/lib/platform/project/store";
import { selectRun, sessionStore } from "@/lib/session";
import { codeConversations } from "@/lib/session/conversations";
import { useSettings } from "@/lib/settings";
import { AGENT_TERMINAL_TITLE, getMeta } from "./meta";

/** Lets a new shell show its prompt before a command is typed into it. */
const SHELL_START_MS = 250;
const NO_SESSION = "Could not open a terminal session. Trust this project if you have not already.";
/** What the named keys that a person types give a shell; a character gives itself. */
const SHELL_INPUT: Record<string, string | undefined> = { Enter: "\r", Backspace: "\x7f", Tab: "\t" };

/** One of the user's running terminals of the project, and the conversation whose dock has it, if one has. */
export interface HeldTerminal {
  terminalId: string;
  conversationId?: string;
  /** Its place among that dock's tabs. */
  position: number;
}

export interface TerminalDock {
  tabs: string[];
  activeId?: string;
  creating?: boolean;
  error?: string;
  /** When the project has as many terminals running as it may: those that hold the place of a new one. */
  held?: HeldTerminal[];
}

const EMPTY_DOCK: TerminalDock = { tabs: [] };

export const useTerminalDocks = create<Record<string, TerminalDock>>(() => ({}));

export const selectDock = (docks: Record<string, TerminalDock>, conversationId: string) =>
  docks[conversationId] ?? EMPTY_DOCK;

const loadSessions = () => import("./terminal-session");
const dockOf = (conversationId: string) => selectDock(useTerminalDocks.getState(), conversationId);

/** A change that changes nothing leaves the same state, so that nothing redraws for it. */
function updateDock(conversationId: string, change: Partial<TerminalDock>): void {
  const dock = dockOf(conversationId);
  const same = Object.entries(change).every(([key, value]) => dock[key as keyof TerminalDock] === value);
  if (!same) useTerminalDocks.setState({ [conversationId]: { ...dock, ...change } });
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

export const tabLabel = (position: number) => (position === 0 ? "Terminal" : `Terminal ${position + 1}`);

/** The back end counts the running terminals of the whole project, those that other conversations keep too. */
const isAtLimit = (error: unknown) => failedWith(error, "terminal_limit");

async function heldTerminals(): Promise<HeldTerminal[]> {
  const terminals = await ipcClient.terminal.list();
  const docks = Object.entries(useTerminalDocks.getState());
  return terminals
    .filter(({ owner, status }) => owner.kind === "user" && status.state === "running")
    .map(({ terminalId }) => {
      const [conversationId, dock] = docks.find(([, { tabs }]) => tabs.includes(terminalId)) ?? [];
      return { terminalId, conversationId, position: dock?.tabs.indexOf(terminalId) ?? 0 };
    });
}

/**
 * `body` is the element that will show it; what is typed into `askedBy`, the control that asked for it, goes
 * into it. Answers nothing when the terminal was refused.
 */
export async function openTerminal(
  conversationId: string,
  body: HTMLElement | null = null,
  askedBy?: HTMLElement,
) {
  const { creating, tabs } = dockOf(conversationId);
  if (creating || tabs.length >= useSettings.getState().app.maxUserTerminals) return undefined;
  const cwd = currentProject()?.path;
  updateDock(conversationId, { creating: true, error: undefined, held: undefined });
  const typedEarly = askedBy && holdKeysTypedIn(askedBy);
  try {
    const { createTerminalSession, measureTerminalSize, writeSession } = await loadSessions();
    const terminalId = await createTerminalSession(cwd, measureTerminalSize(body));
    typedEarly?.handTo((keys) => {
      const input = keys.map((key) => SHELL_INPUT[key] ?? key).join("");
      void writeSession(terminalId, input).catch(() => {});
    });
    showTab(conversationId, terminalId);
    return terminalId;
  } catch (thrown) {
    typedEarly?.stop();
    const error = describeThrown(thrown, "Failed to open terminal session");
    console.error(error);
    const held = isAtLimit(thrown) ? await heldTerminals().catch(() => undefined) : undefined;
    updateDock(conversationId, { error, held });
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

/**
 * Ends a terminal that kept a new one from opening in `conversationId`, and opens that one in its place when
 * the dock is still empty.
 */
export async function closeHeldTerminal(conversationId: string, { terminalId }: HeldTerminal): Promise<void> {
  const { held = [] } = dockOf(conversationId);
  updateDock(conversationId, { held: held.filter((other) => other.terminalId !== terminalId) });
  await closeTerminal(conversationId, terminalId);
  if (dockOf(conversationId).tabs.length === 0) await openTerminal(conversationId);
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
    const title = label || AGENT_TERMINAL_TITLE;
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

  const { resumeTerminalSession } = await loadSessions();
  const resumed = await Promise.all(
    [...places.values()].map(({ terminal }) => resumeTerminalSession(terminal)),
  );
  [...places].forEach(([terminalId, { conversationId }], index) => {
    if (resumed[index]) showTab(conversationId, terminalId);
  });
  for (const conversationId of new Set([...places.values()].map((place) => place.conversationId))) {
    const { tabs } = dockOf(conversationId);
    if (tabs.length === 0) continue;
    const activeId = kept[conversationId]?.activeId;
    if (activeId && tabs.includes(activeId)) updateDock(conversationId, { activeId });
    if (wereOpen.has(conversationId)) navigation.setDockOpen("terminal", true, conversationId);
  }
}

/**
 * The page whose process died could not close its terminals, which carried on in the back end, and took with it
 * which of the agent's were tabs. So the page keeps its tabs in storage that outlives it, and the page that
 * replaces it shows them again from there, with what they printed, once it has opened their project. After an
 * ordinary load the tabs kept are those of a page that closed its own, and are let go.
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
