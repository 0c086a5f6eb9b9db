// How a terminal's flood of output holds up the window: how long Ctrl+C takes to bring the prompt back, how late
// keys typed elsewhere are shown meanwhile, and the longest turn of the page's main thread, which every key
// waits for.
import { setTimeout as sleep } from "node:timers/promises";
import { type App, journey } from "../tests/journeys/harness/app.ts";
import { refuseWebGL, startInProject } from "../tests/journeys/harness/user.ts";

const TERMINAL = { css: ".xterm-screen" };
const RUNS = 3;
const FLOOD_SECONDS = 3;
const TYPED = "the quick brown fox jumps ov";
const BUILD_FLOOD =
  "seq 2000000 | sed 's|$| CXX src/project/terminal/terminal_output.cpp.o -O2 -Wall -Werror|'";

/** Each run's figure, and the target that every run is to meet, if there is one. */
function report(what: string, times: number[], target?: number): void {
  const shown = times.map((time) => time.toFixed(0).padStart(5)).join(" ");
  console.log(`${what.padEnd(64)} ${shown} ms${target === undefined ? "" : `   at most ${target} ms`}`);
}

/**
 * Starts timing the turns of the page's main thread: a message to itself comes round after each task and each
 * frame's drawing that were waiting, so the longest wait between two is the longest turn.
 */
function timeTurns(app: App): Promise<void> {
  return app.evaluate(() => {
    const turns = { longest: 0, running: true };
    (window as unknown as { turns: typeof turns }).turns = turns;
    const { port1, port2 } = new MessageChannel();
    let last = performance.now();
    port1.onmessage = () => {
      const now = performance.now();
      turns.longest = Math.max(turns.longest, now - last);
      last = now;
      if (turns.running) port2.postMessage(0);
    };
    port2.postMessage(0);
  });
}

/** Stops timing, and gives the longest turn. */
function longestTurn(app: App): Promise<number> {
  return app.evaluate(() => {
    const { turns } = window as unknown as { turns: { longest: number; running: boolean } };
    turns.running = false;
    return turns.longest;
  });
}

/** When the page has drawn a row holding `text`, by the clock of the machine. */
function drawnAt(app: App, text: string): Promise<number> {
  return app.evaluate(async (text) => {
    const shows = () =>
      [...document.querySelectorAll(".xterm-rows")].some((rows) => rows.textContent?.includes(text));
    while (!shows()) await new Promise(requestAnimationFrame);
    return Date.now();
  }, text);
}

interface Interrupted {
  /** From Ctrl+C to the prompt drawn. */
  prompt: number;
  /** From the Return of a command typed right after it to its answer drawn. */
  answer: number;
  /** The longest turn of the page's main thread while the flood ran, after its first second. */
  turn: number;
}

async function interrupt(app: App, flood: string, run: number): Promise<Interrupted> {
  await app.clickOnScreen(TERMINAL);
  // A prompt of the run's own, which the shell prints once the flood is interrupted. Its quotes keep the line
  // typed here from showing the same.
  await app.typeOnKeyboard(`PS1='run''${run}> '; ${flood}`);
  await app.pressOnKeyboard("Return");
  await sleep(1000);
  await timeTurns(app);
  await sleep((FLOOD_SECONDS - 1) * 1000);
  const turn = await longestTurn(app);
  const pressed = Date.now();
  await app.pressOnKeyboard("ctrl+c");
  const prompt = (await drawnAt(app, `run${run}> `)) - pressed;
  // Its answer is no part of what is typed.
  await app.typeOnKeyboard(`expr ${run + 1} + 6789000`);
  await app.pressOnKeyboard("Return");
  const entered = Date.now();
  const answer = (await drawnAt(app, `${6789001 + run}`)) - entered;
  return { prompt, answer, turn };
}

/** From the last key typed into the composer to the frame that shows it, during a flood in the terminal. */
async function typeDuringFlood(app: App, run: number): Promise<number> {
  await app.clickOnScreen(TERMINAL);
  await app.typeOnKeyboard(BUILD_FLOOD);
  await app.pressOnKeyboard("Return");
  await sleep(FLOOD_SECONDS * 1000);
  await app.clickOnScreen({ css: ".composer-input" });
  const text = `${TYPED}${run}`;
  // The frame that first shows the whole text, timed when it is drawn.
  await app.evaluate((text) => {
    const composer = document.querySelector<HTMLElement>(".composer-input")!;
    const observer = new MutationObserver(() => {
      if (!composer.textContent?.includes(text)) return;
      observer.disconnect();
      requestAnimationFrame(() => composer.setAttribute("data-drawn", `${Date.now()}`));
    });
    observer.observe(composer, { subtree: true, characterData: true, childList: true });
  }, text);
  await app.typeOnKeyboard(text.slice(0, -1));
  // Timed from before the last key is sent, so that its figure holds the typing program's start.
  const typed = Date.now();
  await app.typeOnKeyboard(text.slice(-1));
  const drawn = await app.evaluate(async () => {
    const composer = document.querySelector(".composer-input")!;
    while (!composer.hasAttribute("data-drawn")) await new Promise(requestAnimationFrame);
    const drawn = Number(composer.getAttribute("data-drawn"));
    composer.removeAttribute("data-drawn");
    return drawn;
  });
  await app.pressOnKeyboard("ctrl+a", "BackSpace");
  await app.clickOnScreen(TERMINAL);
  await app.pressOnKeyboard("ctrl+c");
  return drawn - typed;
}

journey("a terminal's flood against Ctrl+C and the keys of other fields", async (app) => {
  await startInProject(app, { "README.md": "" });
  // The rows are read from the page, which only the renderer without WebGL draws as text.
  await refuseWebGL(app);
  await app.click("Terminal");
  await app.find(TERMINAL);
  const runs = { yes: [] as Interrupted[], build: [] as Interrupted[], keys: [] as number[] };
  for (let run = 0; run < RUNS; run++) {
    runs.yes.push(await interrupt(app, "yes", run));
    runs.build.push(await interrupt(app, BUILD_FLOOD, RUNS + run));
    runs.keys.push(await typeDuringFlood(app, run));
  }
  const prompts = (floods: Interrupted[]) => floods.map(({ prompt }) => prompt);
  report("Ctrl+C on yes, to the prompt drawn", prompts(runs.yes), 250);
  report("Ctrl+C on a build's flood, to the prompt drawn", prompts(runs.build), 150);
  const answers = [...runs.yes, ...runs.build].map(({ answer }) => answer);
  report("then a command typed at once, its Return to its answer drawn", answers);
  report(`${TYPED.length} keys typed into the composer, last key to frame`, runs.keys, 100);
  const turns = [...runs.yes, ...runs.build].map(({ turn }) => turn);
  report("the longest turn of the page's main thread during a flood", turns, 16);
});
