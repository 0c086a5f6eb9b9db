import { base64ToBytes } from "@/lib/base/base64";
import type { BridgeChannel } from "../bridge";
import { call } from "../call";
import { transport } from "../transport";

export type TerminalStatus =
  { state: "running" } | { state: "exited"; code: number | null } | { state: "killed" };

export interface TerminalInfo {
  terminalId: string;
  workspaceId: string;
  title: string;
  cwd: string;
  shell: string;
  cols: number;
  rows: number;
  pid: number | null;
  status: TerminalStatus;
  createdAt: number;
  degraded: string | null;
  owner: { kind: "user" } | { kind: "agent"; runId: string };
  label: string;
  command: string | null;
  startedAt: number;
  exitCode: number | null;
  endedAt: number | null;
}

type FrameOf<Bytes> =
  | {
      type: "data";
      payload: {
        seq: number;
        dropped_before: number;
        bytes: Bytes;
        /**
         * The terminal was interrupted before these bytes, and dropped what it had not yet printed: what the
         * page holds undrawn of earlier frames is void too. Only in a frame that follows an interrupt.
         */
        interrupted?: boolean;
      };
    }
  | { type: "exited"; payload: { code: number | null } }
  | { type: "killed" }
  | { type: "degraded"; payload: { reason: string; detail: string } };

/** As the back end sends it: the bytes of a data frame in base64. */
export type TerminalWireFrame = FrameOf<string>;
export type TerminalFrame = FrameOf<Uint8Array<ArrayBuffer>>;

function decodeFrame(frame: TerminalWireFrame): TerminalFrame {
  if (frame.type !== "data") return frame;
  return { type: "data", payload: { ...frame.payload, bytes: base64ToBytes(frame.payload.bytes) } };
}

export interface TerminalLifecycle {
  phase: "started" | "exited" | "closed";
  terminalId: string;
  label: string;
  command?: string | null;
  runId?: string | null;
  workspaceId: string;
  workspaceRoot?: string | null;
  status: string;
  exitCode?: number | null;
  startedAt?: number | null;
  endedAt?: number | null;
  tail?: string | null;
  /** The agent opened the terminal as a tab of the terminal panel. */
  inPanel?: boolean;
}

/**
 * Takes each frame with the function that tells the back end how many bytes of data frames have been drawn. It
 * sends no more than a few frames' worth beyond that, and keeps the rest until then.
 */
type OnFrame = (frame: TerminalFrame, acknowledge: (bytes: number) => void) => void;

/** A command's answer, with the function that stops its frames from reaching the handler. */
type Streaming<Answer> = Answer & { detach(): void };

async function streaming<Answer>(
  onFrame: OnFrame,
  start: (channel: BridgeChannel) => Promise<Answer>,
): Promise<Streaming<Answer>> {
  const channel = transport.openChannel<TerminalWireFrame>((frame) =>
    onFrame(decodeFrame(frame), (bytes) => channel.acknowledge(bytes)),
  );
  try {
    return { ...(await start(channel)), detach: () => channel.close() };
  } catch (error) {
    channel.close();
    throw error;
  }
}

export const terminal = {
  create: (
    cwd: string | undefined,
    shell: string | undefined,
    cols: number,
    rows: number,
    onFrame: OnFrame,
  ) =>
    streaming<{ terminalId: string; degraded: string | null }>(onFrame, (channel) =>
      call("terminal_create", { cwd, shell, cols, rows, onFrame: channel }),
    ),
  attach: (terminalId: string, onFrame: OnFrame) =>
    streaming<{ info: TerminalInfo }>(onFrame, (channel) =>
      call("terminal_attach", { terminalId, onFrame: channel }),
    ),
  write: (terminalId: string, data: string): Promise<void> => call("terminal_write", { terminalId, data }),
  resize: (terminalId: string, cols: number, rows: number): Promise<void> =>
    call("terminal_resize", { terminalId, cols, rows }),
  close: (terminalId: string): Promise<void> => call("terminal_close", { terminalId }),
  stop: (terminalId: string): Promise<{ info: TerminalInfo; treeKillNote: string | null }> =>
    call("terminal_stop", { terminalId }),
  setCaps: (user: number, agent: number): Promise<void> => call("terminal_set_caps", { user, agent }),
  list: (): Promise<TerminalInfo[]> => call("terminal_list"),
  capture: (terminalId: string, lines?: number): Promise<{ text: string }> =>
    call("terminal_capture", { terminalId, lines }),
};
