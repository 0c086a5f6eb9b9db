import path from "node:path";
import { test } from "node:test";
import { freePort, type Child, type Environment } from "./child.ts";
import { Desktop } from "./desktop.ts";
import { eventually } from "./eventually.ts";
import type { Target } from "./locate.ts";
import { Page } from "./page.ts";
import { connect } from "node:net";
import { once } from "node:events";

export const ROOT = path.resolve(import.meta.dirname, "../../..");
/** ZUVO_PROGRAMS picks another build of the programs, such as build/check/bin for the sanitizers. */
export const PROGRAMS = path.resolve(ROOT, process.env.ZUVO_PROGRAMS ?? "build/release/bin");

async function accepts(port: number): Promise<boolean> {
  const socket = connect(port, "127.0.0.1");
  await once(socket, "connect");
  socket.destroy();
  return true;
}

/** What the application says when the page's process has died and it loads the page again. */
const PAGE_CRASHED = "the page's process ended";

/** The application on a desktop of its own. */
export class App extends Page {
  readonly desktop: Desktop;
  /** Added to the application's environment at its next start. */
  readonly env: Environment = {};
  process!: Child;
  private driver?: Child;
  private inspector = 0;
  private pagesKilled = 0;
  private readonly cleanups: (() => unknown)[] = [];

  constructor(desktop: Desktop) {
    super();
    this.desktop = desktop;
  }

  async start(...args: string[]): Promise<void> {
    this.inspector = await freePort();
    this.process = this.desktop.spawn(path.join(PROGRAMS, "zuvo-automated"), args, {
      ...this.env,
      WEBKIT_INSPECTOR_SERVER: `127.0.0.1:${this.inspector}`,
    });
    await eventually("the window", () => this.desktop.windowTitled("^Zuvo AI$"));
    await this.attach();
  }

  /** Starts a WebDriver session on the page, anew after the page's process has been replaced. */
  async attach(): Promise<void> {
    await this.driver?.stop("SIGKILL");
    const port = await freePort();
    await eventually("the inspector", () => accepts(this.inspector));
    this.driver = this.desktop.spawn("WebKitWebDriver", [
      `--port=${port}`,
      `--target=127.0.0.1:${this.inspector}`,
    ]);
    await this.connect(`http://127.0.0.1:${port}`);
  }

  /** Kills the page's process, as a crash would, and starts a WebDriver session on the page that replaces it. */
  async killPage(): Promise<void> {
    const pageProcess = () =>
      this.desktop.run("pgrep", "-P", `${this.process.process.pid}`, "WebKitWebProces").catch(() => "");
    const first = await eventually("the page's process", pageProcess);
    this.pagesKilled++;
    process.kill(Number(first), "SIGKILL");
    await eventually("a new page", async () => ![first, ""].includes(await pageProcess()));
    await this.attach();
  }

  /** Whether the page's process died more often than the journey killed it. */
  pageCrashed(): boolean {
    return (this.process?.errors.split(PAGE_CRASHED).length ?? 1) - 1 > this.pagesKilled;
  }

  /** Ends the application, in good order unless the signal is SIGKILL, and gives its exit status. */
  async stop(signal: NodeJS.Signals = "SIGTERM"): Promise<number | null> {
    const status = await this.process.stop(signal);
    await this.driver?.stop("SIGKILL");
    return status;
  }

  async restart(signal?: NodeJS.Signals): Promise<void> {
    await this.stop(signal);
    await this.start();
  }

  /** Drags a file onto the target from another program, as from a file manager. */
  async dropFile(file: string, target: Target): Promise<void> {
    const point = await this.evaluate(
      (element) => {
        const box = element.getBoundingClientRect();
        return { x: box.left + box.width / 2, y: box.top + box.height / 2 };
      },
      (await this.find(target)) as unknown as Element,
    );
    const corner = await this.desktop.windowPlace(await this.desktop.windowTitled("^Zuvo AI$"));
    await this.desktop.dragFile(file, { x: corner.x + point.x, y: corner.y + point.y });
  }

  /**
   * A point of the target on the screen: `at` counts pixels from its left and top edges, or from its right and
   * bottom ones when negative; its centre when left out.
   */
  async pointOnScreen(
    target: Target,
    at: { x?: number; y?: number } = {},
  ): Promise<{ x: number; y: number }> {
    // Found anew when the page draws the target again between finding and measuring it.
    const box = await eventually("the target's place", async () =>
      this.evaluate(
        (element) => JSON.parse(JSON.stringify(element.getBoundingClientRect())) as DOMRect,
        (await this.find(target)) as unknown as Element,
      ),
    );
    const along = (start: number, size: number, offset?: number) =>
      Math.round(start + (offset === undefined ? size / 2 : offset < 0 ? size + offset : offset));
    const corner = await this.desktop.windowPlace(await this.desktop.windowTitled("^Zuvo AI$"));
    return { x: corner.x + along(box.left, box.width, at.x), y: corner.y + along(box.top, box.height, at.y) };
  }

  /**
   * Resizes the window and waits for the page to be laid out at its new size: until then the places of its
   * elements are those of the old size, and a click at one of them can land outside the window.
   */
  async resizeWindow(width: number, height: number): Promise<void> {
    await this.desktop.resizeWindow(width, height);
    await eventually(`the page at ${width}x${height}`, async () => {
      const [shownWidth, shownHeight] = await this.evaluate(() => [innerWidth, innerHeight]);
      return Math.abs(shownWidth - width) < 40 && Math.abs(shownHeight - height) < 80;
    });
  }

  /** Clicks through the X server, as a person does, at a point of the target (see `pointOnScreen`). */
  async clickOnScreen(
    target: Target | { x: number; y: number },
    at?: { x?: number; y?: number },
  ): Promise<void> {
    const isPoint = typeof target === "object" && !(target instanceof RegExp) && "x" in target;
    const point = isPoint ? target : await this.pointOnScreen(target, at);
    await this.desktop.run("xdotool", "mousemove", `${point.x}`, `${point.y}`, "click", "1");
  }

  /** Types through the X server with xdotool's own pause between keys, as a person types, or `pause` ms. */
  async typeOnKeyboard(text: string, pause?: number): Promise<void> {
    await this.desktop.run(
      "xdotool",
      "type",
      ...(pause === undefined ? [] : ["--delay", `${pause}`]),
      "--",
      text,
    );
  }

  /** Presses keys through the X server, in xdotool's names: "ctrl+shift+f", "Return". */
  async pressOnKeyboard(...keys: string[]): Promise<void> {
    await this.desktop.run("xdotool", "key", ...keys);
  }

  /** Registers something to end with the journey, such as a server. */
  onEnd(cleanup: () => unknown): void {
    this.cleanups.push(cleanup);
  }

  async dispose(): Promise<void> {
    await this.desktop.stop();
    for (const cleanup of this.cleanups) await cleanup();
  }
}

/**
 * A test with an application that is not started yet. A failure leaves a screenshot in build/journeys/.
 * Under the virtual display, pages are drawn by Mesa's software renderer, which now and then crashes the page's
 * process; that ends the WebDriver session, so a journey that fails after such a crash, one that it did not cause
 * itself, is run once more.
 */
export function journey(name: string, steps: (app: App) => Promise<void>): void {
  test(name, async (context) => {
    for (let attempt = 1; ; attempt++) {
      const app = new App(await Desktop.start());
      try {
        return await steps(app);
      } catch (error) {
        if (attempt === 1 && app.pageCrashed()) {
          context.diagnostic(`the page's process died, so the journey runs once more: ${String(error)}`);
          continue;
        }
        const picture = path.join(ROOT, "build/journeys", `${name.replace(/\W+/g, "-").slice(0, 80)}.png`);
        await app.screenshot(picture).then(
          () => context.diagnostic(`screenshot: ${picture}`),
          () => undefined,
        );
        context.diagnostic(`the page showed: ${(await app.text().catch(() => "nothing")).slice(-1500)}`);
        context.diagnostic(`standard error: ${app.process?.errors.slice(-1500)}`);
        throw error;
      } finally {
        await app.dispose();
      }
    }
  });
}
