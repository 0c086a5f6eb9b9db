// Joins the back end's terminals to emulators. A session outlives the views that show it.
import type { ITerminalOptions } from "@xterm/xterm";
import {
  IpcError,
  ipcClient,
  type TerminalFrame,
  type TerminalInfo,
  type TerminalStatus,
} from "@/lib/platform/ipc";
import { personIsActiveBeside } from "@/lib/base/input-activity";
import { onThemeChange } from "@/lib/platform/settings/theme";
import { createEmulator, type Emulator, pageTheme, type TerminalSize, USER_TERMINAL } from "./emulator";
import { AGENT_TERMINAL_TITLE, getMeta, type TerminalMeta, useTerminalMeta } from "./meta";
import { type Acknowledge, type Lead, OutputPump } from "./output-pump";

export { measureTerminalSize } from "./emulator";

interface Session extends Emulator {
  output: OutputPump;
  detach?(): void;
  /** Lets go of what the page holds for the session beyond its emulator, such as its listeners. */
  release?(): void;
  /** The last write or resize. Commands run side by side in the back end, so each waits for the one before. */
  lastCommand: Promise<unknown>;
  /** Keys that wait for the command before them, and go with those typed after them in one write. */
  unsent?: { data: string; sent: Promise<void> };
  drops: DropCount;
}

/** Bytes dropped from the live view that the tab does not show yet. */
interface DropCount {
  unshown: number;
  shownAt: number;
  timer?: ReturnType<typeof setTimeout>;
}

/**
 * A flood drops output in nearly every frame, and the tab that shows the count is drawn anew for each change:
 * it changes only this often, so that the page has those turns for the person's keys.
 */
const DROPS_SHOWN_EVERY_MS = 250;

const sessions = new Map<string, Session>();

onThemeChange(() => sessions.forEach(({ term }) => (term.options.theme = pageTheme())));

export const getEmulator = (terminalId: string): Emulator | undefined => sessions.get(terminalId);

const withCarriageReturns = (text: string) => text.replace(/\r?\n/g, "\r\n");

function updateMeta(terminalId: string, change: Partial<TerminalMeta>): void {
  const meta = getMeta(terminalId);
  if (meta) useTerminalMeta.setState({ [terminalId]: { ...meta, ...change } });
}

const HIDE_CURSOR = new TextEncoder().encode("\x1b[?25l");
const NEW_ROW = new TextEncoder().encode("\r\n");

/**
 * Output after a gap starts a row of its own, so that no row shows the start of one line and the end of
 * another. A program that uses the alternate screen places its rows itself.
 */
const rowAfterGap =
  ({ term }: Emulator): Lead =>
  () => {
    const { type, cursorX } = term.buffer.active;
    return type === "normal" && cursorX > 0 ? NEW_ROW : undefined;
  };

/** Nothing reads what is typed into a terminal whose process has ended, so it takes no more keys. */
function endSession(terminalId: string, change: Pick<TerminalMeta, "status" | "exitCode">): void {
  const session = sessions.get(terminalId);
  if (session) {
    session.term.options.disableStdin = true;
    session.term.options.cursorBlink = false;
    // After the last of its output, which may have shown the cursor again.
    session.output.push(HIDE_CURSOR);
  }
  updateMeta(terminalId, change);
}

function countDropped(terminalId: string, session: Session, bytes: number): void {
  const { drops } = session;
  drops.unshown += bytes;
  if (drops.timer !== undefined) return;
  const show = () => {
    drops.timer = undefined;
    drops.shownAt = performance.now();
    updateMeta(terminalId, { droppedBytes: (getMeta(terminalId)?.droppedBytes ?? 0) + drops.unshown });
    drops.unshown = 0;
  };
  const wait = drops.shownAt + DROPS_SHOWN_EVERY_MS - performance.now();
  if (wait > 0) drops.timer = setTimeout(show, wait);
  else show();
}

function applyFrame(terminalId: string, frame: TerminalFrame, acknowledge: Acknowledge): void {
  switch (frame.type) {
    case "data": {
      const session = sessions.get(terminalId);
      if (!session) return;
      // As the kernel's queue is at an interrupt, and as a native terminal shows it: the prompt comes at once.
      const discarded = frame.payload.interrupted ? session.output.discardWaiting() : 0;
      const dropped = (frame.payload.dropped_before ?? 0) + discarded;
      session.output.push(frame.payload.bytes, acknowledge, dropped > 0 ? rowAfterGap(session) : undefined);
      if (dropped > 0) countDropped(terminalId, session, dropped);
      return;
    }
    case "exited":
      return endSession(terminalId, { status: "exited", exitCode: frame.payload.code ?? undefined });
    case "killed":
      return endSession(terminalId, { status: "killed" });
    case "degraded":
      return updateMeta(terminalId, { degraded: frame.payload.detail });
  }
}

function inOrder(terminalId: string, command: () => Promise<void>): Promise<void> {
  const session = sessions.get(terminalId);
  if (!session) return Promise.resolve();
  const sent = session.lastCommand.then(command);
  session.lastCommand = sent.catch(() => {});
  return sent;
}

/**
 * Each write waits for the one before, so keys typed meanwhile go together once it has been taken: one round
 * trip for all of them rather than one for each, and their echo comes as fast as they were typed.
 */
export function writeSession(terminalId: string, data: string): Promise<void> {
  const session = sessions.get(terminalId);
  if (!session) return Promise.resolve();
  if (session.unsent) {
    session.unsent.data += data;
    return session.unsent.sent;
  }
  const unsent = { data, sent: Promise.resolve() };
  session.unsent = unsent;
  unsent.sent = inOrder(terminalId, () => {
    if (session.unsent === unsent) session.unsent = undefined;
    return ipcClient.terminal.write(terminalId, unsent.data);
  });
  return unsent.sent;
}

const isRunning = (terminalId: string) => getMeta(terminalId)?.status === "running";

/** The back end forgets a terminal some time after it has ended, and has nothing to resize in one that has. */
export function resizeSession(terminalId: string, cols: number, rows: number): void {
  if (!cols || !rows || !isRunning(terminalId)) return;
  // Keys typed after the resize go after it.
  const session = sessions.get(terminalId);
  if (session) session.unsent = undefined;
  inOrder(terminalId, () => ipcClient.terminal.resize(terminalId, cols, rows)).catch(() => {});
}

function register(meta: Omit<TerminalMeta, "status" | "droppedBytes">, options: ITerminalOptions): Session {
  const { terminalId } = meta;
  const emulator = createEmulator(options);
  const session: Session = {
    ...emulator,
    // Keys to the terminal itself are answered only after its output, so it then catches up at full speed:
    // after a Ctrl+C, say.
    output: new OutputPump(emulator.term, () => personIsActiveBeside(emulator.term.element)),
    lastCommand: Promise.resolve(),
    drops: { unshown: 0, shownAt: -Infinity },
  };
  if (!options.disableStdin) emulator.term.onData((data) => writeSession(terminalId, data).catch(() => {}));
  sessions.set(terminalId, session);
  useTerminalMeta.setState({ [terminalId]: { ...meta, status: "running", droppedBytes: 0 } });
  return session;
}

export async function createTerminalSession(cwd: string | undefined, { cols, rows }: TerminalSize) {
  // Frames can arrive before the answer that names their terminal.
  const early: [TerminalFrame, Acknowledge][] = [];
  let onFrame = (frame: TerminalFrame, acknowledge: Acknowledge): void =>
    void early.push([frame, acknowledge]);
  const { terminalId, degraded, detach } = await ipcClient.terminal.create(
    cwd,
    undefined,
    cols,
    rows,
    (frame, acknowledge) => onFrame(frame, acknowledge),
  );
  const meta = { terminalId, title: "Terminal", cwd: cwd ?? "", degraded: degraded ?? undefined };
  const session = register(meta, USER_TERMINAL);
  session.term.resize(cols, rows);
  session.detach = detach;
  closeWithPage(terminalId, session);
  onFrame = (frame, acknowledge) => applyFrame(terminalId, frame, acknowledge);
  early.forEach(([frame, acknowledge]) => onFrame(frame, acknowledge));
  return terminalId;
}

/**
 * A reloaded page has no tabs, and the user's shell would go on counting against the limit. One that has ended
 * counts no more, and the back end may have forgotten it already.
 */
function closeWithPage(terminalId: string, session: Session): void {
  const leaving = () => {
    if (isRunning(terminalId)) void closeSession(terminalId).catch(() => {});
  };
  addEventListener("pagehide", leaving);
  session.release = () => removeEventListener("pagehide", leaving);
}

export interface TerminalView {
  terminalId: string;
  title: string;
  cwd?: string;
  interactive: boolean;
  /** Shown when the back end no longer has the terminal. */
  fallbackText?: string;
}

const viewerOptions = (interactive: boolean): ITerminalOptions => ({
  fontSize: 12,
  disableStdin: !interactive,
  cursorBlink: interactive,
});

/** Shows a terminal that the agent started. The session is registered before this first waits. */
export async function viewTerminalSession(view: TerminalView): Promise<string> {
  const { terminalId, title, cwd = "", interactive, fallbackText = "" } = view;
  if (sessions.has(terminalId)) return terminalId;
  const session = register({ terminalId, title, cwd }, viewerOptions(interactive));
  if ((await attach(terminalId, session)) === false) session.term.write(withCarriageReturns(fallbackText));
  return terminalId;
}

/**
 * Takes up a terminal that the back end kept after the page that showed it was gone, with what it has printed:
 * one of the user's as a terminal of this page's own, one of the agent's as the view it had. Answers whether
 * the back end still had it.
 */
export async function resumeTerminalSession(terminal: TerminalInfo): Promise<boolean> {
  const { terminalId, cwd, owner, label } = terminal;
  if (sessions.has(terminalId)) return true;
  const users = owner.kind === "user";
  const session = users
    ? register({ terminalId, title: "Terminal", cwd }, USER_TERMINAL)
    : register({ terminalId, title: label || AGENT_TERMINAL_TITLE, cwd }, viewerOptions(true));
  const attached = await attach(terminalId, session);
  if (attached && users) closeWithPage(terminalId, session);
  else if (attached === false) disposeViewer(terminalId);
  return Boolean(attached);
}

/**
 * Joins the session to the back end's terminal, which first sends what it has kept of its output. Answers
 * whether that worked; undefined when the session was let go of meanwhile.
 */
async function attach(terminalId: string, session: Session): Promise<boolean | undefined> {
  const isCurrent = () => sessions.get(terminalId) === session;
  const attached = await ipcClient.terminal
    .attach(terminalId, (frame, acknowledge) => isCurrent() && applyFrame(terminalId, frame, acknowledge))
    .catch(() => undefined);
  if (!isCurrent()) {
    attached?.detach();
    return undefined;
  }
  session.detach = attached?.detach;
  const status: TerminalStatus = attached?.info.status ?? { state: "exited", code: null };
  if (status.state === "exited")
    endSession(terminalId, { status: "exited", exitCode: status.code ?? undefined });
  else if (status.state === "killed") endSession(terminalId, { status: "killed" });
  return Boolean(attached);
}

/** Forgets the session here, and leaves it running in the back end. */
export function disposeViewer(terminalId: string): void {
  const session = sessions.get(terminalId);
  if (!session) return;
  sessions.delete(terminalId);
  useTerminalMeta.setState(({ [terminalId]: _, ...others }) => others, true);
  session.detach?.();
  session.release?.();
  session.output.stop();
  clearTimeout(session.drops.timer);
  session.term.dispose();
}

/** Ends the terminal's process tree and answers the back end's note about what it could not end. */
export async function stopSession(terminalId: string): Promise<string | null> {
  const { info, treeKillNote } = await ipcClient.terminal.stop(terminalId);
  // The frame that says so may come later, or not at all once the viewer is detached.
  if (getMeta(terminalId)?.status === "running")
    updateMeta(terminalId, { status: info.status.state === "exited" ? "exited" : "killed" });
  return treeKillNote;
}

export async function closeSession(terminalId: string): Promise<void> {
  disposeViewer(terminalId);
  await ipcClient.terminal.close(terminalId).catch((error: unknown) => {
    // The back end prunes sessions that have ended.
    if (!(error instanceof IpcError && error.name === "NotFound")) throw error;
  });
}
