import fs from "node:fs";
import path from "node:path";
import { setTimeout as sleep } from "node:timers/promises";
import { inspect } from "node:util";
import { eventually } from "./eventually.ts";
import { locate, toPageQuery, type Target } from "./locate.ts";

type ElementReference = Record<string, string>;

export interface Point {
  x: number;
  y: number;
}

// A click goes to a point, and so misses a target that is sliding in or being pushed down by what loads.
const STILL_MS = 50;

const KEYS: Record<string, string> = {
  Backspace: "\uE003",
  Tab: "\uE004",
  Enter: "\uE007",
  Shift: "\uE008",
  Control: "\uE009",
  Alt: "\uE00A",
  Escape: "\uE00C",
  End: "\uE010",
  Home: "\uE011",
  ArrowLeft: "\uE012",
  ArrowUp: "\uE013",
  ArrowRight: "\uE014",
  ArrowDown: "\uE015",
  Delete: "\uE017",
  F2: "\uE032",
};

async function request<T>(method: string, url: string, body?: object): Promise<T> {
  const response = await fetch(url, {
    method,
    body: body && JSON.stringify(body),
    signal: AbortSignal.timeout(120_000),
  });
  const { value } = await response.json();
  if (!response.ok) throw new Error(`${value.error}: ${value.message}`);
  return value;
}

/** The page in the real window, driven over WebDriver. Each verb waits for what it names. */
export class Page {
  private session = "";

  async connect(driverUrl: string): Promise<void> {
    const capabilities = { alwaysMatch: { pageLoadStrategy: "none", timeouts: { script: 100_000 } } };
    const { sessionId } = await eventually("a WebDriver session", () =>
      request<{ sessionId: string }>("POST", `${driverUrl}/session`, { capabilities }),
    );
    this.session = `${driverUrl}/session/${sessionId}`;
    await this.loaded();
  }

  /** Runs `script` in the page and awaits its result. It sees only its arguments. */
  async evaluate<Args extends unknown[], T>(
    script: (...args: Args) => T,
    ...args: Args
  ): Promise<Awaited<T>> {
    const wrapped = `const done = arguments[arguments.length - 1];
      (async () => (${script})(...[...arguments].slice(0, -1)))().then(
        (value) => done({ value }),
        (error) => done({ failure: error instanceof Error ? String(error) : JSON.stringify(error) }));`;
    const { value, failure } = await this.post<{ value: Awaited<T>; failure?: string }>("execute/async", {
      script: wrapped,
      args,
    });
    if (failure) throw new Error(failure);
    return value;
  }

  /** Calls a command as the interface does. A failure throws with the error's JSON as its message. */
  invoke<T = unknown>(command: string, args: object = {}): Promise<T> {
    return this.evaluate(
      (command, args) => window.__ZUVO__!.invoke(command, args),
      command,
      args,
    ) as Promise<T>;
  }

  /** Waits until the page shows this text somewhere. */
  async see(text: string | RegExp): Promise<void> {
    await eventually(`the text ${text}`, () => this.shows(text));
  }

  async seeNo(text: string | RegExp): Promise<void> {
    await eventually(`the text ${text} to go`, async () => !(await this.shows(text)));
  }

  text(): Promise<string> {
    return this.evaluate(() => document.body.innerText);
  }

  async count(target: Target): Promise<number> {
    return (await this.matches(target)).length;
  }

  /** The last visible match: dialogs and menus come last in the page, and new messages too. */
  find(target: Target): Promise<ElementReference> {
    return eventually(inspect(target), async () => (await this.matches(target)).at(-1));
  }

  /** Waits until the target is enabled, stands still and nothing covers it. */
  async click(target: Target): Promise<void> {
    await eventually(`a click on ${inspect(target)}`, async () => {
      const element = (await this.matches(target)).at(-1);
      if (!element) return false;
      // WebDriver scrolls the window only, and so would miss a control that a scrolled box hides.
      await this.evaluate(
        (element) => element.scrollIntoView({ block: "nearest" }),
        element as unknown as Element,
      );
      const route = `element/${Object.values(element)[0]}`;
      const read = async (what: string) =>
        JSON.stringify(await request("GET", `${this.session}/${route}/${what}`));
      const place = await read("rect");
      await sleep(STILL_MS);
      if ((await read("enabled")) !== "true" || (await read("rect")) !== place) return false;
      await this.post(`${route}/click`, {});
      return true;
    });
  }

  /**
   * The middle of a visible match in the page, scrolled into view: the last one, or the one at `index` counted
   * round the matches. Undefined when nothing matches; it waits for nothing. It hands out no reference to an
   * element, which the driver would hold, and with it the element's tree, for as long as the session lasts.
   */
  placeOf(target: Target, index = -1): Promise<Point | undefined> {
    return this.post("execute/sync", {
      script: `const found = (${locate})(arguments[0]);
        const element = found.at(arguments[1] % Math.max(found.length, 1));
        if (!element) return undefined;
        element.scrollIntoView({ block: "nearest" });
        const box = element.getBoundingClientRect();
        return { x: box.left + box.width / 2, y: box.top + box.height / 2 };`,
      args: [toPageQuery(target), index],
    });
  }

  hover(target: Target): Promise<void> {
    return this.point(target, []);
  }

  rightClick(target: Target): Promise<void> {
    return this.point(target, [
      { type: "pointerDown", button: 2 },
      { type: "pointerUp", button: 2 },
    ]);
  }

  /** Replaces what a field holds. */
  async fill(target: Target, text: string): Promise<void> {
    await this.click(target);
    await this.press("Control+a");
    await (text ? this.type(text) : this.press("Backspace"));
  }

  /** Types into whatever has the focus. */
  type(text: string): Promise<void> {
    return this.keys(
      [...text].flatMap((value) => [
        { type: "keyDown", value },
        { type: "keyUp", value },
      ]),
    );
  }

  /** A key or a chord: "Enter", "Control+k". */
  press(chord: string): Promise<void> {
    const values = chord.split("+").map((key) => KEYS[key] ?? key);
    return this.keys([
      ...values.map((value) => ({ type: "keyDown", value })),
      ...values.reverse().map((value) => ({ type: "keyUp", value })),
    ]);
  }

  async reload(): Promise<void> {
    const before = await this.evaluate(() => performance.timeOrigin);
    await this.evaluate(() => void setTimeout(() => location.reload()));
    await eventually(
      "the page to reload",
      async () => (await this.evaluate(() => performance.timeOrigin)) !== before,
    );
    await this.loaded();
  }

  async screenshot(file: string): Promise<void> {
    fs.mkdirSync(path.dirname(file), { recursive: true });
    fs.writeFileSync(file, await request<string>("GET", `${this.session}/screenshot`), "base64");
  }

  private async loaded(): Promise<void> {
    await eventually("the page to load", () =>
      this.evaluate(() => window.__ZUVO__ && document.readyState === "complete"),
    );
  }

  private async shows(text: string | RegExp): Promise<boolean> {
    const shown = await this.text();
    return typeof text === "string" ? shown.includes(text) : text.test(shown);
  }

  private matches(target: Target): Promise<ElementReference[]> {
    return this.post("execute/sync", {
      script: `return (${locate})(arguments[0])`,
      args: [toPageQuery(target)],
    });
  }

  private async point(target: Target, then: object[]): Promise<void> {
    const move = { type: "pointerMove", origin: await this.find(target), x: 0, y: 0 };
    await this.post("actions", { actions: [{ type: "pointer", id: "mouse", actions: [move, ...then] }] });
  }

  private async keys(actions: object[]): Promise<void> {
    await this.post("actions", { actions: [{ type: "key", id: "keyboard", actions }] });
  }

  private post<T>(route: string, body: object): Promise<T> {
    return request("POST", `${this.session}/${route}`, body);
  }
}
