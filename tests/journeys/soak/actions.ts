// What a restless user does in the window, through the X server's own input: each action tells whether it found
// what it needed on the screen, so that the soak can count only what was done.
import { setTimeout as sleep } from "node:timers/promises";
import type { App } from "../harness/app.ts";
import type { Target } from "../harness/locate.ts";
import { call, lastMessage, type Reply, say, type Vendor } from "../harness/vendor.ts";

export interface User {
  app: App;
  /** A number in [0, 1), from the soak's seed. */
  random: () => number;
  /** Counts the messages sent, to name them apart. */
  sent: number;
  /** The id of the application's window, which clicks are placed in. */
  window: string;
}

export type Action = (user: User) => Promise<boolean>;

const SETTLE_MS = 3000;
const EDITOR = { css: ".monaco-editor .view-lines" };
const TERMINAL = { css: ".xterm-screen" };
const FILE = { css: "[role=treeitem]", name: /\.(txt|md|ts)$/ };
const MODES = ["Auto", "Manual", "Plan", "Ask"];
const WORDS = ["pear", "plum", "apple", "quince", "orchard", "branch", "graft", "blossom"];

const pick = <T>(user: User, choices: readonly T[]): T => choices[Math.floor(user.random() * choices.length)];

const xdotool = (user: User, ...args: string[]) => user.app.desktop.run("xdotool", ...args);

/** Clicks a visible match, one of them at random. */
async function clickOn(user: User, target: Target): Promise<boolean> {
  const point = await user.app.placeOf(target, Math.floor(user.random() * 1000));
  if (!point) return false;
  const [x, y] = [point.x, point.y].map((at) => `${Math.round(at)}`);
  await xdotool(user, "mousemove", "--window", user.window, x, y, "click", "1");
  return true;
}

/** Clicks what should show soon after what came before, such as an item of a menu that was opened. */
async function clickWhenShown(user: User, target: Target): Promise<boolean> {
  for (const deadline = Date.now() + SETTLE_MS; Date.now() < deadline; await sleep(50))
    if (await clickOn(user, target)) return true;
  return false;
}

const type = (user: User, text: string) => xdotool(user, "type", "--", text);
const key = (user: User, ...chords: string[]) => xdotool(user, "key", ...chords);

/** The model's side: a question gets an answer in words, an edit writes a note, and a tool's result ends it. */
export function scriptModel(vendor: Vendor): void {
  vendor.when(/"role":"tool"/, say("That step is done."));
  vendor.when(/Write note (\d+)/, (request): Reply => {
    const number = /Write note (\d+)/.exec(lastMessage(request))![1];
    return call("write_file", {
      path: `notes/${number}.md`,
      content: `# Note ${number}\n\nPlums ripen late.\n`,
    });
  });
  vendor.when(/Question \d+/, {
    text:
      "Pears keep for **weeks** when cool.\n\n- pick them firm\n- store them apart\n\n" +
      "```ts\nconst ripe = (days: number) => days > 7;\n```\n",
    wordsPerSecond: 60,
  });
}

const send: Action = async (user) => {
  if (!(await clickOn(user, /^Run mode/))) return false;
  if (!(await clickWhenShown(user, new RegExp(`^${pick(user, MODES)}`)))) return false;
  if (!(await clickWhenShown(user, "Message"))) return false;
  const number = ++user.sent;
  await type(
    user,
    user.random() < 0.5 ? `Write note ${number}` : `Question ${number}: how do ${pick(user, WORDS)}s keep?`,
  );
  await key(user, "Return");
  return true;
};

const settings: Action = async (user) => {
  await key(user, "ctrl+comma");
  const pages = { css: "[role=dialog] nav button, [role=dialog] nav a" };
  for (let page = 0; page < 2; page++) if (!(await clickWhenShown(user, pages))) return false;
  return clickWhenShown(user, "Close settings");
};

const editor: Action = async (user) => {
  if (!(await user.app.placeOf(FILE)) && !(await clickOn(user, "Files"))) return false;
  if (!(await clickWhenShown(user, FILE))) return false;
  if (!(await clickWhenShown(user, EDITOR))) return false;
  await type(user, ` ${pick(user, WORDS)}`);
  if (user.random() < 0.5) await key(user, "ctrl+s");
  return true;
};

const terminal: Action = async (user) => {
  if (!(await user.app.placeOf(TERMINAL)) && !(await clickOn(user, "Terminal"))) return false;
  if (!(await clickWhenShown(user, TERMINAL))) return false;
  await type(user, `echo ${pick(user, WORDS)}`);
  await key(user, "Return");
  return true;
};

const search: Action = async (user) => {
  const field = { css: "input", name: "Search" };
  if (!(await user.app.placeOf(field)) && !(await clickOn(user, "Search"))) return false;
  if (!(await clickWhenShown(user, field))) return false;
  await key(user, "ctrl+a");
  await type(user, pick(user, WORDS));
  await key(user, "Return");
  return true;
};

const quickSearch: Action = async (user) => {
  await key(user, "ctrl+k");
  await type(user, pick(user, ["set", "note", "pl", "the"]));
  await sleep(200);
  await key(user, "Escape");
  return true;
};

const theme: Action = async (user) =>
  (await clickOn(user, "Account menu")) && clickWhenShown(user, /^(Light|Dark) mode$/);

// Waits until the page is laid out at its new size: a click measured before that could land on what took the
// place of its target, such as the window's own Close.
const resize: Action = async (user) => {
  await user.app.resizeWindow(900 + Math.floor(user.random() * 700), 620 + Math.floor(user.random() * 380));
  return true;
};

/** The actions with their weights: sending and answering come most often, as in use. */
export const ACTIONS: [string, number, Action][] = [
  ["send", 6, send],
  ["approve", 3, (user) => clickOn(user, "Apply once")],
  ["deny", 1, (user) => clickOn(user, "Deny")],
  ["keep", 2, (user) => clickOn(user, "Keep")],
  ["undo", 2, (user) => clickOn(user, "Undo")],
  [
    "panel",
    3,
    (user) =>
      clickOn(
        user,
        pick(user, ["Terminal", /^Background tasks/, "Search", "Source control", "Browser", "Files"]),
      ),
  ],
  ["editor", 2, editor],
  ["close a tab", 1, (user) => clickOn(user, { css: "[role=tab] *", name: /^Close / })],
  ["terminal", 1, terminal],
  ["search", 1, search],
  ["Ctrl+K", 1, quickSearch],
  ["settings", 1, settings],
  ["theme", 1, theme],
  ["new conversation", 1, (user) => clickOn(user, "New Agent Chat")],
  ["resize", 1, resize],
  ["escape", 1, async (user) => (await key(user, "Escape"), true)],
];

/** An action at random, by weight. */
export function chooseAction(user: User): [string, Action] {
  const total = ACTIONS.reduce((sum, [, weight]) => sum + weight, 0);
  let left = user.random() * total;
  for (const [name, weight, action] of ACTIONS) if ((left -= weight) < 0) return [name, action];
  return [ACTIONS[0][0], ACTIONS[0][2]];
}
