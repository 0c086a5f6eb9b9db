import { create } from "zustand";

/** The title of an agent's terminal that has no label. */
export const AGENT_TERMINAL_TITLE = "agent terminal";

export interface TerminalMeta {
  terminalId: string;
  title: string;
  cwd: string;
  status: "running" | "exited" | "killed";
  exitCode?: number;
  degraded?: string;
  /** Output that never reached the live view. */
  droppedBytes: number;
}

/** What views show of each terminal session, by its id. It can be read without loading the emulator. */
export const useTerminalMeta = create<Record<string, TerminalMeta>>(() => ({}));

export const getMeta = (terminalId: string): TerminalMeta | undefined =>
  useTerminalMeta.getState()[terminalId];

/** Says that the terminal's process has ended, and how, once it has. */
export function endNote({ status, exitCode }: Pick<TerminalMeta, "status" | "exitCode">): string | undefined {
  if (status === "killed") return "This terminal was stopped.";
  if (status !== "exited") return undefined;
  return exitCode === undefined
    ? "This terminal has ended."
    : `This terminal has ended (exit code ${exitCode}).`;
}
