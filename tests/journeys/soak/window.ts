// Uses the built window for some minutes as a restless user would, with a scripted model on loopback, and ends
// with one line: what was done, which of the application's processes died, what the page threw, and how its
// memory went from the end of the first minute to the end, after a pause: in all, in the page's processes and
// in the program's own. Every ten minutes it says how the page's process and the program's own stand.
//
//   node tests/journeys/soak/window.ts MINUTES [--seed N] [--asan]
//
// The same seed makes the same choices, so a failing soak can be run again. It exits with 1 when the line
// breaks what a soak must hold.
import path from "node:path";
import { setTimeout as sleep } from "node:timers/promises";
import { parseArgs } from "node:util";
import { App, PROGRAMS } from "../harness/app.ts";
import { Desktop } from "../harness/desktop.ts";
import { eventually } from "../harness/eventually.ts";
import { startInProject } from "../harness/user.ts";
import { chooseAction, scriptModel, type User } from "./actions.ts";
import { ProcessWatch } from "./processes.ts";

/** Memory in all at the end, after a pause, may be at most this many times what it was after a minute. */
const MAX_GROWTH = 1.25;
/** Long enough for the page to finish what the last action began, and for its collector to run. */
const SETTLE_MS = 20_000;
const MINUTES_PER_STANDING = 10;
/**
 * A session that is stuck, its window gone or a dialog in the way, makes a few actions a minute; a busy machine
 * makes about a hundred, a quiet one more.
 */
const ACTIONS_PER_MINUTE = 40;
const PROBLEMS_SHOWN = 10;
/** Enough of a crash's standard error to show the frames of its stack. */
const LINES_SHOWN = 40;

const { values, positionals } = parseArgs({
  allowPositionals: true,
  options: { seed: { type: "string" }, asan: { type: "boolean", default: false } },
});
const minutes = Number(positionals[0]);
if (!(minutes > 0)) {
  console.error("usage: window.ts MINUTES [--seed N] [--asan]");
  process.exit(2);
}
const seed = Number(values.seed ?? Math.floor(Math.random() * 2 ** 31));
console.log(`soak: seed ${seed}${values.asan ? ", under AddressSanitizer" : ""}`);

/** A small generator of numbers in [0, 1) that a seed fixes (mulberry32). */
function seeded(state: number): () => number {
  return () => {
    state = (state + 0x6d2b79f5) | 0;
    let mixed = Math.imul(state ^ (state >>> 15), 1 | state);
    mixed = (mixed + Math.imul(mixed ^ (mixed >>> 7), 61 | mixed)) ^ mixed;
    return ((mixed ^ (mixed >>> 14)) >>> 0) / 2 ** 32;
  };
}

type Soaked = Window & { soakErrors?: string[] };

/** Hears the page's uncaught errors and rejections, once in each load of the page. */
const hearErrors = (app: App) =>
  app.evaluate(() => {
    const page = window as Soaked;
    if (page.soakErrors) return;
    const errors: string[] = (page.soakErrors = []);
    const describe = (value: unknown) =>
      value instanceof Error ? value.stack || String(value) : String(value);
    window.addEventListener("error", (event) => errors.push(describe(event.error ?? event.message)));
    window.addEventListener("unhandledrejection", (event) =>
      errors.push(`unhandled rejection: ${describe(event.reason)}`),
    );
  });

const takeErrors = (app: App) => app.evaluate(() => (window as Soaked).soakErrors?.splice(0) ?? []);

const countNodes = (app: App) => app.evaluate(() => document.getElementsByTagName("*").length);

const app = new App(await Desktop.start());
if (values.asan) {
  Object.assign(app.env, {
    G_SLICE: "always-malloc",
    G_DEBUG: "gc-friendly",
    // GTK and WebKit keep what they allocate until the process ends; what counts here is an error while it runs.
    ASAN_OPTIONS: "detect_leaks=0:abort_on_error=1",
    UBSAN_OPTIONS: "print_stacktrace=1:halt_on_error=1",
  });
}

const user: User = { app, random: seeded(seed), sent: 0, window: "" };
const findWindow = async () => (user.window = await app.desktop.windowTitled("^Zuvo AI$"));
const watch = new ProcessWatch(() => app.process.process.pid!);
const problems: string[] = [];
const note = (problem: string) => {
  problems.push(problem);
  if (problems.length <= PROBLEMS_SHOWN)
    console.log(`soak: ${problem.split("\n").slice(0, LINES_SHOWN).join("\n  ")}`);
};
let [actions, crashes, pageErrors] = [0, 0, 0];
type Memory = ReturnType<ProcessWatch["resident"]>;
let first: Memory | undefined;
let last: Memory | undefined;

try {
  const { vendor } = await startInProject(app, {
    "README.md": "# Orchard\n\nPears and plums.\n",
    "src/tree.ts": "export const tree = 1;\n",
  });
  scriptModel(vendor);
  await findWindow();
  await hearErrors(app);
  watch.ended();

  /** Counts what died, and brings back what the soak needs to go on: the program, or a session on its page. */
  async function recover(): Promise<void> {
    const ended = watch.ended();
    if (ended.length === 0) return;
    crashes += ended.length;
    for (const name of ended) note(`${name} ended, ${actions} actions in, after ${recent.join(", ")}`);
    if (app.process.process.exitCode !== null || app.process.process.signalCode !== null) {
      const { exitCode, signalCode } = app.process.process;
      note(
        `the program ended with ${signalCode ?? `status ${exitCode}`}; its standard error ends: ` +
          app.process.errors.slice(-6000),
      );
      await app.start();
      await findWindow();
    } else {
      await app.attach();
    }
    watch.forget();
    watch.ended();
    await hearErrors(app);
  }

  /**
   * A click that lands on the window's own Close while a run is under way hides the window, as the program
   * does so that the run goes on; launching it again brings the window back, as it would for a person.
   */
  async function bringBack(): Promise<void> {
    if (await app.desktop.windowTitled("^Zuvo AI$")) return;
    note(`the window was hidden, ${actions} actions in, after ${recent.join(", ")}; launched again`);
    await app.desktop.spawn(path.join(PROGRAMS, "zuvo-automated"), [], app.env).exited;
    await eventually("the window shown again", findWindow);
  }

  const began = Date.now();
  const end = began + minutes * 60_000;
  let nextMinute = began + 60_000;
  let failures = 0;
  let recent: string[] = [];
  while (Date.now() < end) {
    const [name, action] = chooseAction(user);
    recent = [...recent.slice(-4), name];
    try {
      if (await action(user)) actions++;
      failures = 0;
    } catch (error) {
      // A click that lands as the page changes under it is part of use; a run of them means the session is lost.
      if (++failures === 5) note(`five actions in a row failed, the last (${name}) with ${String(error)}`);
    }
    await recover();
    await bringBack();
    if (failures >= 5) {
      await app.attach();
      await hearErrors(app);
      failures = 0;
    }
    if (actions % 5 === 0)
      for (const error of await takeErrors(app).catch(() => [])) {
        pageErrors++;
        note(`the page threw, ${actions} actions in: ${error}`);
      }
    if (Date.now() >= nextMinute) {
      last = watch.resident();
      first ??= last;
      const minute = Math.round((Date.now() - began) / 60_000);
      const nodes = await countNodes(app).catch(() => "?");
      console.log(
        `soak: minute ${minute}, ${actions} actions, memory ${last.totalMiB} MiB (${last.byName}), ${nodes} page nodes`,
      );
      if (minute % MINUTES_PER_STANDING === 0)
        console.log(
          `soak: ${minute} min, resident page ${last.pageMiB} MiB, program ${last.programMiB} MiB, ` +
            `all ${last.totalMiB} MiB`,
        );
      nextMinute += 60_000;
    }
  }
  await sleep(SETTLE_MS);
  await recover();
  for (const error of await takeErrors(app)) {
    pageErrors++;
    note(`the page threw at the end: ${error}`);
  }
  last = watch.resident();
  first ??= last;
} catch (error) {
  note(`the soak could not go on: ${error instanceof Error ? error.stack : String(error)}`);
  crashes += watch.ended().length;
} finally {
  await app.dispose();
}

const broken = [
  crashes > 0 && "a process died",
  pageErrors > 0 && "the page threw",
  actions < ACTIONS_PER_MINUTE * minutes && `fewer than ${ACTIONS_PER_MINUTE} actions a minute`,
  first && last && last.totalMiB > MAX_GROWTH * first.totalMiB && `memory grew more than ${MAX_GROWTH} times`,
  problems.some((problem) => problem.startsWith("the soak could not go on")) && "the soak stopped early",
].filter(Boolean);
if (broken.length > 0) console.log(`soak: with seed ${seed}, ${broken.join("; ")}`);
const growth = (figure: "totalMiB" | "pageMiB" | "programMiB") =>
  `${first?.[figure] ?? 0} -> ${last?.[figure] ?? 0} MiB`;
console.log(
  `soak: ${minutes} min, ${actions} actions, ${crashes} crashes, ${pageErrors} page errors, ` +
    `memory ${growth("totalMiB")} (page ${growth("pageMiB")}, program ${growth("programMiB")})`,
);
process.exit(broken.length > 0 ? 1 : 0);
