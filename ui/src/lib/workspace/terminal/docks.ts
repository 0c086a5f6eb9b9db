// The terminal tabs of each conversation. Whether a dock is open or expanded is `lib/platform/navigation`'s;
// `resume.ts` keeps both for the page that replaces this one should its process die.
import { create } from "zustand";
import { changesNothing } from "@/lib/base/changes";
import { holdKeysTypedIn } from "@/lib/base/early-keys";
import { describeThrown } from "@/lib/platform/errors";
import { ipcClient, failedWith, listen, type TerminalLifecycle } from "@/lib/platform/ipc";
import { navigation } from "@/lib/platform/navigation/actions";
import { useNavigation } from "@/lib/platform/navigation/state";
import { isSameFolder } from "@/lib/platform/project/paths";
import { currentProject } from "@/lib/platform/project/store";
import { selectRun, sessionStore } from "@/lib/session";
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
  if (!changesNothing(dock, change)) useTerminalDocks.setState({ [conversationId]: { ...dock, ...change } });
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

/** What the dock says when it holds as many terminals as the settings let it. */
export const dockLimitNote = (maxSessions: number) => `Terminal limit reached (${maxSessions} per workspace)`;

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
 * Why `openTerminal` opened nothing: the dock was opening one already or held as many as the settings let it,
 * or the back end refused, at the project's limit or for another reason.
 */
export type NotOpened = "busy" | "dock_full" | "project_limit" | "failed";

export type Opened = { terminalId: string } | { notOpened: NotOpened };

/**
 * `body` is the element that will show it; what is typed into `askedBy`, the control that asked for it, goes
 * into it. A terminal that the back end refused leaves its reason in the dock.
 */
export async function openTerminal(
  conversationId: string,
  body: HTMLElement | null = null,
  askedBy?: HTMLElement,
): Promise<Opened> {
  const { creating, tabs } = dockOf(conversationId);
  if (creating) return { notOpened: "busy" };
  if (tabs.length >= useSettings.getState().app.maxUserTerminals) return { notOpened: "dock_full" };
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
    return { terminalId };
  } catch (thrown) {
    typedEarly?.stop();
    const error = describeThrown(thrown, "Failed to open terminal session");
    console.error(error);
    if (!isAtLimit(thrown)) {
      updateDock(conversationId, { error });
      return { notOpened: "failed" };
    }
    const held = await heldTerminals().catch(() => undefined);
    updateDock(conversationId, { error, held });
    return { notOpened: "project_limit" };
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

/**
 * What the dock says when a command found no terminal to run in. The project's limit has said so already, with
 * the terminals that hold the places.
 */
function explainNotOpened(conversationId: string, reason: NotOpened): void {
  if (reason === "project_limit") return;
  const error =
    reason === "dock_full" ? dockLimitNote(useSettings.getState().app.maxUserTerminals) : NO_SESSION;
  updateDock(conversationId, { error });
}

/** Opens the shown conversation's dock and types a command into its first running terminal, or a new one. */
export async function runInTerminal(command: string): Promise<void> {
  const conversationId = useNavigation.getState().codeConversationId;
  updateDock(conversationId, { error: undefined });
  const running = dockOf(conversationId).tabs.find((tab) => getMeta(tab)?.status === "running");
  // Started before the dock opens, which would otherwise start a first terminal of its own.
  const target = running ? { terminalId: running } : openTerminal(conversationId);
  navigation.setDockOpen("terminal", true, conversationId);

  const opened = await target;
  if ("notOpened" in opened) return explainNotOpened(conversationId, opened.notOpened);
  const { terminalId } = opened;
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
