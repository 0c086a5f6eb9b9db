import { spawn, type ChildProcess } from "node:child_process";
import { once } from "node:events";
import fs from "node:fs";
import { createServer, type AddressInfo } from "node:net";
import os from "node:os";
import path from "node:path";
import { createInterface } from "node:readline";
import { setTimeout as sleep } from "node:timers/promises";

export type Environment = Record<string, string>;

/** A program in a process group of its own, with what it wrote to standard error. */
export class Child {
  readonly process: ChildProcess;
  /** The exit status, or null after a signal. */
  readonly exited: Promise<number | null>;
  errors = "";
  private stopped?: Promise<number | null>;
  private lines?: AsyncIterator<string>;
  private readonly closed: Promise<unknown>;

  constructor(program: string, args: string[], env: Environment, cwd?: string) {
    this.process = spawn(program, args, { env, cwd, detached: true, stdio: ["ignore", "pipe", "pipe"] });
    this.process.stderr!.on("data", (bytes) => (this.errors += bytes));
    this.closed = once(this.process.stderr!, "close");
    this.exited = once(this.process, "exit").then(([status]) => status);
  }

  /** The next line that the program writes to standard output. */
  async nextLine(): Promise<string> {
    this.lines ??= createInterface(this.process.stdout!)[Symbol.asyncIterator]();
    const { value, done } = await this.lines.next();
    if (done) throw new Error(`${this.process.spawnfile} ended without a word: ${this.errors}`);
    return value as string;
  }

  /** Waits until the program writes this line, passing over any before it, for 45 seconds at most. */
  async until(line: string): Promise<void> {
    const seen = (async () => {
      while ((await this.nextLine()) !== line);
    })();
    const overdue = sleep(45_000, undefined, { ref: false }).then(() => {
      throw new Error(`${this.process.spawnfile} never wrote "${line}": ${this.errors}`);
    });
    await Promise.race([seen, overdue]);
  }

  /** Signals the program, waits for it, and then ends whatever is left of its group. */
  stop(signal: NodeJS.Signals = "SIGTERM"): Promise<number | null> {
    return (this.stopped ??= this.end(signal));
  }

  private async end(signal: NodeJS.Signals): Promise<number | null> {
    this.process.kill(signal);
    const overdue = setTimeout(() => this.process.kill("SIGKILL"), 30_000);
    const status = await this.exited;
    clearTimeout(overdue);
    // WebKit's own processes outlive the application by a moment, to write out what the page stored.
    if (status === 0) await Promise.race([this.closed, sleep(5000, null, { ref: false })]);
    try {
      process.kill(-this.process.pid!, "SIGKILL");
    } catch {
      // The group had no other member.
    }
    this.process.stdout!.destroy();
    this.process.stderr!.destroy();
    return status;
  }
}

// Journeys run side by side in processes of their own, and a port is chosen some seconds before its program
// listens on it. So each process claims its ports with a file that names it, which the others respect while
// that process lives.
const CLAIMS = path.join(os.tmpdir(), "zuvo-journey-ports");
const claimed: string[] = [];
process.on("exit", () => claimed.forEach((file) => fs.rmSync(file, { force: true })));

function isAlive(pid: number): boolean {
  try {
    process.kill(pid, 0);
    return true;
  } catch (error) {
    return (error as NodeJS.ErrnoException).code === "EPERM";
  }
}

function claim(port: number): boolean {
  const file = path.join(CLAIMS, String(port));
  try {
    fs.writeFileSync(file, String(process.pid), { flag: "wx" });
  } catch {
    // A claim being written or let go of reads as taken; another port is tried.
    let owner = 0;
    try {
      owner = Number(fs.readFileSync(file, "utf8"));
    } catch {
      return false;
    }
    if (!owner || owner === process.pid || isAlive(owner)) return false;
    fs.writeFileSync(file, String(process.pid));
  }
  claimed.push(file);
  return true;
}

/**
 * For programs that cannot pick a port and say which. It lies below the range that the system hands out, so
 * no connection takes it before the program does.
 */
export async function freePort(): Promise<number> {
  fs.mkdirSync(CLAIMS, { recursive: true });
  for (;;) {
    const server = createServer().listen(10_000 + Math.floor(Math.random() * 20_000), "127.0.0.1");
    const listening = await once(server, "listening").catch(() => undefined);
    if (!listening) continue;
    const { port } = server.address() as AddressInfo;
    await once(server.close(), "close");
    if (claim(port)) return port;
  }
}
