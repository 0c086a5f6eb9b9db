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

/** The program with this id and those of its descendants that are the program again or WebKit's. */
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
  const program = all.find((entry) => entry.pid === root)?.name;
  const ours = (entry: Entry) => entry.name.startsWith("WebKit") || entry.name === program;
  return all.filter((entry) => entry.pid === root || (below.has(entry.pid) && ours(entry)));
}

/** Sees processes of the application come and go, and says which ended. */
export class ProcessWatch {
  /** The processes seen at the last look, and those of them seen at the look before too. */
  private last = new Map<number, string>();
  private known = new Map<number, string>();
  private readonly root: () => number;

  /** Watches the program whose id `root` gives, which changes when the program is started again. */
  constructor(root: () => number) {
    this.root = root;
  }

  /**
   * The processes that had been there for two looks and are gone now, by name. A child that the program starts
   * bears the program's name for a moment, until it runs what it was started for, and so is passed over.
   */
  ended(): string[] {
    const now = new Map(applicationProcesses(this.root()).map((entry) => [entry.pid, entry.name]));
    const gone = [...this.known]
      .filter(([pid]) => !now.has(pid) && !fs.existsSync(`/proc/${pid}`))
      .map(([pid, name]) => `${name} ${pid}`);
    this.known = new Map([...now].filter(([pid]) => this.last.has(pid)));
    this.last = now;
    return gone;
  }

  /** Forgets what it has seen, as when the application is started again on purpose. */
  forget(): void {
    this.last.clear();
    this.known.clear();
  }

  /**
   * The resident memory of the application's processes: in all, of the page's WebKit processes, of the program
   * itself, and by the name of each.
   */
  resident(): { totalMiB: number; pageMiB: number; programMiB: number; byName: string } {
    const entries = applicationProcesses(this.root());
    const mib = (bytes: number) => Math.round(bytes / 2 ** 20);
    const sum = (some: Entry[]) => mib(some.reduce((total, entry) => total + entry.residentBytes, 0));
    // The kernel keeps 15 characters of a name: WebKit's page process shows as "WebKitWebProces".
    const pages = entries.filter((entry) => entry.name.startsWith("WebKitWebProc"));
    const program = entries.filter((entry) => entry.pid === this.root());
    const byName = entries.map((entry) => `${entry.name} ${mib(entry.residentBytes)}`).join(", ");
    return { totalMiB: sum(entries), pageMiB: sum(pages), programMiB: sum(program), byName };
  }
}
