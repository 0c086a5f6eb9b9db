// The application's own processes, as /proc shows them: the program and the WebKit processes below it.
import fs from "node:fs";

const PAGE_SIZE = 4096;

interface Entry {
  pid: number;
  parent: number;
  name: string;
  residentBytes: number;
}

function read(pid: number): Entry | undefined {
  try {
    const stat = fs.readFileSync(`/proc/${pid}/stat`, "utf8");
    // The name is in parentheses and may hold blanks or parentheses itself.
    const close = stat.lastIndexOf(")");
    const fields = stat.slice(close + 2).split(" ");
    const resident = Number(fs.readFileSync(`/proc/${pid}/statm`, "utf8").split(" ")[1]);
    return {
      pid,
      parent: Number(fields[1]),
      name: stat.slice(stat.indexOf("(") + 1, close),
      residentBytes: resident * PAGE_SIZE,
    };
  } catch {
    return undefined;
  }
}

/** The program with this id and those of its descendants whose name begins with "WebKit". */
export function applicationProcesses(root: number): Entry[] {
  const all = fs
    .readdirSync("/proc")
    .filter((name) => /^\d+$/.test(name))
    .flatMap((name) => read(Number(name)) ?? []);
  const below = new Set([root]);
  // Parents have lower ids as a rule but not always, so the tree is walked until it stops growing.
  for (let size = 0; size !== below.size;) {
    size = below.size;
    for (const entry of all) if (below.has(entry.parent)) below.add(entry.pid);
  }
  return all.filter(
    (entry) => entry.pid === root || (below.has(entry.pid) && entry.name.startsWith("WebKit")),
  );
}

/** Sees processes of the application come and go, and says which ended. */
export class ProcessWatch {
  private known = new Map<number, string>();
  private readonly root: () => number;

  /** Watches the program whose id `root` gives, which changes when the program is started again. */
  constructor(root: () => number) {
    this.root = root;
  }

  /** The processes that were there at the last look and are gone now, by name. */
  ended(): string[] {
    const now = new Map(applicationProcesses(this.root()).map((entry) => [entry.pid, entry.name]));
    const gone = [...this.known].filter(([pid]) => !now.has(pid)).map(([pid, name]) => `${name} ${pid}`);
    this.known = now;
    return gone;
  }

  /** Forgets what it has seen, as when the application is started again on purpose. */
  forget(): void {
    this.known.clear();
  }

  /** The resident memory of the application's processes, in all and by the name of each. */
  resident(): { totalMiB: number; byName: string } {
    const entries = applicationProcesses(this.root());
    const mib = (bytes: number) => Math.round(bytes / 2 ** 20);
    const total = entries.reduce((sum, entry) => sum + entry.residentBytes, 0);
    const byName = entries.map((entry) => `${entry.name} ${mib(entry.residentBytes)}`).join(", ");
    return { totalMiB: mib(total), byName };
  }
}
