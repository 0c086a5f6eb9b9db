// The real window: how fast it opens, what it costs at rest, and how it holds up under a fast model.
import fs from "node:fs";
import path from "node:path";
import { setTimeout as sleep } from "node:timers/promises";
import { gzipSync } from "node:zlib";
import { type App, journey, ROOT } from "../tests/journeys/harness/app.ts";
import { eventually } from "../tests/journeys/harness/eventually.ts";
import { serve } from "../tests/journeys/harness/serve.ts";
import { send, startInProject, store } from "../tests/journeys/harness/user.ts";
import { FRAMES_MEASURED, ninetyFifth, slowFrame } from "./frames.ts";

const LAUNCHES = 3;
const REST_SECONDS = 60;
const SETTLE_SECONDS = 3;
const TICKS_PER_SECOND = 100;
const WINDOW = { width: 1120, height: 760 };
const MINI_BROWSER = fs.globSync("/usr/lib/*/webkit2gtk-4.1/MiniBrowser")[0];

function report(what: string, figure: number, target: number, unit: string): void {
  console.log(`${what.padEnd(64)} ${figure.toFixed(2).padStart(8)}${unit}   at most ${target}${unit}`);
}

async function shortest(launch: () => Promise<number>): Promise<number> {
  const times = [];
  while (times.length < LAUNCHES) times.push(await launch());
  return Math.min(...times);
}

async function launchOurs(app: App): Promise<number> {
  const began = Date.now();
  await app.start();
  const painted = await eventually("the first paint", () =>
    app.evaluate(() => performance.timeOrigin + performance.getEntriesByType("paint")[0].startTime),
  );
  await app.stop();
  return painted - began;
}

/** WebKit's own sample browser, on a page that reports its first frame. */
async function launchEmpty(app: App): Promise<number> {
  const { promise: painted, resolve } = Promise.withResolvers<number>();
  const page = await serve(app, (request, _body, response) => {
    if (request.url === "/painted") resolve(Date.now());
    response.setHeader("Content-Type", "text/html");
    response.end("Empty<script>requestAnimationFrame(() => fetch('/painted'))</script>");
  });
  const began = Date.now();
  const browser = app.desktop.spawn(MINI_BROWSER, [page]);
  const time = (await painted) - began;
  await browser.stop();
  return time;
}

/** Of the process alone, or also of its children that have ended, such as the commands that it ran. */
function ownSeconds(pid: string, withEnded = false): number {
  const fields = fs.readFileSync(`/proc/${pid}/stat`, "utf8").split(") ")[1].split(" ");
  return fields
    .slice(11, withEnded ? 15 : 13)
    .reduce((sum, ticks) => sum + Number(ticks) / TICKS_PER_SECOND, 0);
}

/** The name of a process, or nothing once it has ended. */
function comm(pid: string): string {
  try {
    return fs.readFileSync(`/proc/${pid}/comm`, "utf8").trim();
  } catch {
    return "";
  }
}

/**
 * The process and the processes that live as long as it does: WebKit's, and the copy of itself that watches
 * over its children.
 */
async function family(app: App, pid: number): Promise<string[]> {
  const children = (await app.desktop.run("pgrep", "-P", `${pid}`)).split("\n");
  const own = comm(`${pid}`);
  return [`${pid}`, ...children.filter((id) => comm(id).startsWith("WebKit") || (own && comm(id) === own))];
}

/** Of the application and its children. */
async function processorSeconds(app: App): Promise<number> {
  const ids = await family(app, app.process.process.pid!);
  return ids.reduce((sum, id) => sum + ownSeconds(id), 0);
}

/** Memory in megabytes that the processes hold, each page that they share counted in part (PSS). */
function megabytes(ids: string[]): number {
  const kilobytes = ids.map((id) => {
    const rollup = fs.readFileSync(`/proc/${id}/smaps_rollup`, "utf8");
    return Number(/^Pss:\s+(\d+) kB/m.exec(rollup)![1]);
  });
  return kilobytes.reduce((a, b) => a + b) / 1000;
}

interface Rest {
  /** Shares of one core while nothing happens: of the program with WebKit's processes, */
  all: number;
  /** and of the program with the commands that it ran meanwhile. */
  own: number;
  /** What the program and WebKit's processes hold at the end of the rest. */
  memory: number;
}

async function atRest(app: App, pid: number): Promise<Rest> {
  await sleep(SETTLE_SECONDS * 1000);
  const ids = await family(app, pid);
  const readings = () => ids.map((id) => ownSeconds(id, id === `${pid}`));
  const before = readings();
  await sleep(REST_SECONDS * 1000);
  const spent = readings().map((seconds, at) => (seconds - before[at]) / REST_SECONDS);
  return { all: spent.reduce((a, b) => a + b), own: spent[0], memory: megabytes(ids) };
}

/** The size of the application's window, since a larger one costs more to draw. */
async function sizeLikeOurs(app: App, title: string): Promise<void> {
  const window = await eventually("the browser's window", () => app.desktop.windowTitled(`^${title}`));
  const size = [`${WINDOW.width}`, `${WINDOW.height}`];
  await app.desktop.run("xdotool", "windowsize", "--sync", window.split("\n")[0], ...size);
}

/** WebKit's own sample browser on a page that holds nothing but a focused text field, whose caret blinks. */
async function browserAtRest(app: App): Promise<Rest> {
  const { promise: focused, resolve } = Promise.withResolvers<void>();
  const page = await serve(app, (request, _body, response) => {
    if (request.url === "/focused") resolve();
    response.setHeader("Content-Type", "text/html");
    response.end(
      "<title>Field</title><input><script>onload = () => { document.querySelector('input').focus(); fetch('/focused'); }</script>",
    );
  });
  const browser = app.desktop.spawn(MINI_BROWSER, [page]);
  await focused;
  await sizeLikeOurs(app, "Field");
  const cost = await atRest(app, browser.process.pid!);
  await browser.stop();
  return cost;
}

/** A streamed reply's text, a few words to a paragraph. */
const replyText = (wordsPerSecond: number) =>
  `${"a few words of text ".repeat(10)}\n\n`.repeat(wordsPerSecond / 5);

/** 95% of the frames of WebKit's own browser while a bare page appends the words of a reply at the same rate. */
async function browserStreaming(app: App, wordsPerSecond: number): Promise<number> {
  const { promise: frames, resolve } = Promise.withResolvers<number[]>();
  const page = await serve(app, (request, body, response) => {
    if (request.url === "/frames") resolve(JSON.parse(body) as number[]);
    response.setHeader("Content-Type", "text/html");
    response.end(`<title>Stream</title><body style="white-space: pre-wrap"><script>
      const words = ${JSON.stringify(replyText(wordsPerSecond).split(/(?<= )/))};
      let next = 0, paragraph;
      const began = performance.now();
      function append() {
        const due = Math.min(words.length, ((performance.now() - began) * ${wordsPerSecond}) / 1000);
        for (; next < due; ++next) {
          if (!paragraph || words[next].startsWith("\\n"))
            paragraph = document.body.appendChild(document.createElement("p")).appendChild(new Text());
          paragraph.appendData(words[next].trimStart());
        }
        // As a conversation does, it keeps the newest words in view.
        document.scrollingElement.scrollTop = document.scrollingElement.scrollHeight;
      }
      setInterval(append, 1);
      // By then the window has its size.
      setTimeout(async () => {
        const stamps = [];
        while (stamps.length <= ${FRAMES_MEASURED}) stamps.push(await new Promise(requestAnimationFrame));
        const times = stamps.slice(1).map((stamp, at) => stamp - stamps[at]);
        fetch("/frames", { method: "POST", body: JSON.stringify(times) });
      }, 1000);
    </script>`);
  });
  const browser = app.desktop.spawn(MINI_BROWSER, [page]);
  await sizeLikeOurs(app, "Stream");
  const time = ninetyFifth(await frames);
  await browser.stop();
  return time;
}

journey("launch", async (app) => {
  const ratio = (await shortest(() => launchOurs(app))) / (await shortest(() => launchEmpty(app)));
  report("launch to the first frame / an empty WebKitGTK window", ratio, 1.1, "x");

  const bundle = path.join(ROOT, "build/release/interface");
  const scripts = fs.readFileSync(path.join(bundle, "index.html"), "utf8").match(/assets\/[^"]+\.js/g) ?? [];
  const sizes = scripts.map((name) => gzipSync(fs.readFileSync(path.join(bundle, name))).length);
  report("the entry script and its preloads, compressed", sizes.reduce((a, b) => a + b) / 1000, 250, " KB");
});

journey("at rest and under a fast model", async (app) => {
  const browser = await browserAtRest(app);
  const { vendor } = await startInProject(app, {});
  const ours = await atRest(app, app.process.process.pid!);
  report("at rest / WebKit's browser with a focused text field", ours.all / browser.all, 1.1, "x");
  report("the application's own process at rest / the browser's", ours.own / browser.own, 1.1, "x");
  report(
    "memory at rest in an open project / WebKit's browser with a focused field",
    ours.memory / browser.memory,
    1.5,
    "x",
  );
  console.log(`${"".padEnd(64)} ${ours.memory.toFixed(0)} MB against ${browser.memory.toFixed(0)} MB`);

  async function whileStreaming(wordsPerSecond: number, measure: () => Promise<number>): Promise<number> {
    const paragraphs = replyText(wordsPerSecond);
    vendor.will({ text: `Begin${wordsPerSecond} ${paragraphs}End${wordsPerSecond}`, wordsPerSecond });
    await send(app, "Go on");
    await app.see(`Begin${wordsPerSecond}`);
    const figure = await measure();
    await app.see(`End${wordsPerSecond}`);
    return figure;
  }

  const roundTrips = () =>
    app.evaluate(async () => {
      const times = [];
      while (times.length < 300) {
        const began = performance.now();
        await window.__ZUVO__!.invoke("app_get_platform", {});
        times.push(performance.now() - began);
      }
      return times;
    });
  const frames = await whileStreaming(2000, () => slowFrame(app));
  report("95% of frames, at 2,000 deltas a second", frames, 25, " ms");
  const bare = await browserStreaming(app, 2000);
  report("95% of frames, at 2,000 deltas a second / WebKit's browser", frames / bare, 1.2, "x");
  const roundTrip = await whileStreaming(5000, async () => ninetyFifth(await roundTrips()));
  report("95% of round trips, at 5,000 deltas a second", roundTrip, 10, " ms");
});

journey("the end of a long reply in a long conversation", async (app) => {
  const { vendor, root } = await startInProject(app, {});

  /** Processor time for a steady trickle of words after `lead`, which arrives as one delta. */
  async function trickleCost(lead: string): Promise<number> {
    const text = `${lead.replaceAll(" ", "\u00a0")}Begin ${`${"word ".repeat(50)}\n\n`.repeat(8)}End`;
    vendor.will({ text, wordsPerSecond: 30 });
    await send(app, "Go on");
    await app.see("Begin");
    await sleep(2000);
    const before = await processorSeconds(app);
    await sleep(5000);
    const cost = (await processorSeconds(app)) - before;
    await app.click("Stop run");
    return cost;
  }

  const short = await trickleCost("");
  const id = crypto.randomUUID();
  const turns = Array.from({ length: 1000 }, (_, at) => ({
    id: `turn-${at}`,
    sender: at % 2 ? "assistant" : "user",
    at,
    blocks: [{ kind: "text", text: `Turn ${at}.` }],
  }));
  const earlier = {
    zuvo_session_state_v1: { transcripts: { [id]: turns }, runs: [], activities: {} },
    zuvo_code_conversations_v1: {
      [root]: [{ id, title: "Long", workspacePath: root, updatedAt: Date.now() }],
    },
  };
  // The page keeps in local storage what it has not yet written to its database, and drops all of it once a
  // write has gone through; entries put there while a write of its own is pending would go with it. So the
  // page is loaded afresh, and its own snapshot let go of, before the earlier launch's entries are put there.
  // The page takes its snapshot back only behind the launch screen, so that is waited for first.
  await app.reload();
  await app.see("Stopped.");
  await eventually("the page to have written all it holds", () =>
    app.evaluate(() => localStorage.getItem("zuvo_session_state_v1") === null),
  );
  await store(app, earlier);
  await app.reload();
  await app.click(/^Long/);
  await app.see("Turn 999.");
  const long = await trickleCost(`${"a few words of text ".repeat(10)}\n\n`.repeat(1000));
  report("a delta after 200 KB and 1,000 turns / in a new conversation", long / short, 1.1, "x");
});
