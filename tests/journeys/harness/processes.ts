import fs from "node:fs";
import { eventually } from "./eventually.ts";

/** A process as it was seen: its id, and when it started, which tells it from a later one of the same id. */
export interface Seen {
  pid: number;
  /** Its start, in clock ticks after the system's. */
  started: string;
  name: string;
}

/** The fields of /proc/PID/stat after the name, which may itself hold spaces and parentheses. */
function status(pid: number): string[] | undefined {
  try {
    const line = fs.readFileSync(`/proc/${pid}/stat`, "utf8");
    return line.slice(line.lastIndexOf(")") + 2).split(" ");
  } catch {
    return undefined;
  }
}

/** A file of /proc/PID, or "" once the process has gone. */
function read(pid: number, file: string): string {
  try {
    return fs.readFileSync(`/proc/${pid}/${file}`, "utf8").replaceAll("\0", " ").trim();
  } catch {
    return "";
  }
}

/** The processes that this one started, and those that they started, however deep, that run now. */
export function descendants(pid: number): Seen[] {
  const children = new Map<number, number[]>();
  for (const entry of fs.readdirSync("/proc")) {
    const child = Number(entry);
    const parent = Number.isInteger(child) ? Number(status(child)?.[1]) : NaN;
    if (!Number.isNaN(parent)) children.set(parent, [...(children.get(parent) ?? []), child]);
  }
  const found: Seen[] = [];
  for (
    let next = children.get(pid) ?? [];
    next.length > 0;
    next = next.flatMap((id) => children.get(id) ?? [])
  ) {
    for (const id of next) {
      const fields = status(id);
      if (fields && fields[0] !== "Z") found.push({ pid: id, started: fields[19], name: read(id, "comm") });
    }
  }
  return found;
}

/** False once it has ended, also while it waits to be reaped. */
export function stillRuns({ pid, started }: Seen): boolean {
  const fields = status(pid);
  return fields !== undefined && fields[0] !== "Z" && fields[19] === started;
}

/** Waits until all of them have ended, and names those that have not. */
export async function allEnd(processes: Seen[]): Promise<void> {
  await eventually("every process to end", () => !processes.some(stillRuns)).catch(() => {
    const left = processes.filter(stillRuns).map(({ pid }) => `${pid} ${read(pid, "cmdline")}`);
    throw new Error(`These processes outlived the application: ${left.join(", ")}`);
  });
}

/** Ends those that still run, as the journey that saw them ends. */
export function endLeftOver(processes: Seen[]): void {
  for (const seen of processes.filter(stillRuns)) {
    try {
      process.kill(seen.pid, "SIGKILL");
    } catch {
      // It has just ended.
    }
  }
}
