// A person's clicks and keys, sent through the X server: they reach the page later than WebDriver's, and at a
// point of the screen rather than at an element.
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { type App, journey } from "./harness/app.ts";
import type { Target } from "./harness/locate.ts";
import { eventually } from "./harness/eventually.ts";
import { signIn, startInProject } from "./harness/user.ts";
import { call, lastMessage, say } from "./harness/vendor.ts";

const TERMINAL = { css: ".xterm-screen" };

const composerText = (app: App) => app.evaluate(() => document.querySelector(".composer-input")?.textContent);

journey("a commit pressed right after typing takes the whole message", async (app) => {
  const { root } = await startInProject(app, { "calc.py": "def add(a, b):\n    return a - b\n" });
  await app.resizeWindow(1280, 800);
  app.desktop.write("orchard/calc.py", "def add(a, b):\n    return a + b\n");
  await app.click("Source control");
  await app.click("Stage all changes");
  const commit = await app.pointOnScreen("Commit");
  await app.clickOnScreen("Commit message");
  await app.typeOnKeyboard("Fix add so it adds");
  await app.clickOnScreen(commit);
  const subject = () => app.desktop.run("git", "-C", root, "log", "-1", "--format=%s");
  assert.equal(
    await eventually("the commit", async () => (await subject()) !== "Start" && subject()),
    "Fix add so it adds",
  );
});

journey("a message sent with the button right after typing goes whole", async (app) => {
  const { vendor } = await startInProject(app, { "README.md": "" });
  await app.resizeWindow(900, 600);
  // Edits and replies in the conversation take the page longer over each key, as in a day's work.
  const note = (turn: number) => `# Note ${turn}\n\n${"Plums ripen late.\n".repeat(20)}`;
  for (let turn = 0; turn < 3; turn++) {
    vendor.will(call("write_file", { path: `notes/${turn}.md`, content: note(turn) }), say(`Turn ${turn}.`));
    await app.clickOnScreen({ css: ".composer-input" });
    await app.typeOnKeyboard(`Write note ${turn}`);
    await app.pressOnKeyboard("Return");
    await app.see(`Turn ${turn}.`);
  }
  vendor.will(say("Noted."));
  const send = await app.pointOnScreen("Send prompt");
  await app.clickOnScreen({ css: ".composer-input" });
  await app.typeOnKeyboard("How do plums keep through a cold winter");
  await app.clickOnScreen(send);
  await app.see("Noted.");
  assert.match(lastMessage(vendor.requests.at(-1)!), /How do plums keep through a cold winter"/);
  assert.equal(await composerText(app), "");
});

journey(
  "keys typed while a terminal floods and right after its Ctrl+C land whole and in order, in the composer and in the terminals",
  async (app) => {
    const { vendor, root } = await startInProject(app, { "README.md": "" });
    await app.resizeWindow(1280, 800);
    // The terminal may draw on a canvas, so what a command did is read from the file that it wrote.
    const written = (name: string) =>
      eventually(`${name} to be written`, () => {
        const file = path.join(root, name);
        return fs.existsSync(file) && fs.readFileSync(file, "utf8").trim();
      });
    await app.click("Terminal");
    await app.clickOnScreen(TERMINAL);
    await app.typeOnKeyboard("yes");
    await app.pressOnKeyboard("Return");
    // The tab says so once the flood outruns what the window draws.
    await app.find({ css: "[title$='bytes dropped from the live view']" });

    await app.clickOnScreen("New terminal");
    await app.find(/^Terminal 2/);
    await app.clickOnScreen(TERMINAL);
    await app.typeOnKeyboard("echo 'the keys of a second terminal' > second.out");
    await app.pressOnKeyboard("Return");
    assert.equal(await written("second.out"), "the keys of a second terminal");

    vendor.will(say("Noted."));
    const send = await app.pointOnScreen("Send prompt");
    await app.clickOnScreen({ css: ".composer-input" });
    await app.typeOnKeyboard("How do plums keep while a terminal floods");
    await app.clickOnScreen(send);
    await app.see("Noted.");
    assert.match(lastMessage(vendor.requests.at(-1)!), /How do plums keep while a terminal floods"/);

    // Ctrl+C, the next command, and at once a message sent: each key where it was typed.
    await app.clickOnScreen({ css: "[role=tab]", name: /^Terminal(?! \d)/ });
    await app.clickOnScreen(TERMINAL);
    await app.pressOnKeyboard("ctrl+c");
    await app.typeOnKeyboard("echo stopped > first.out");
    await app.pressOnKeyboard("Return");
    vendor.will(say("Stopped."));
    await app.clickOnScreen({ css: ".composer-input" });
    await app.typeOnKeyboard("And once the flood is stopped");
    await app.clickOnScreen(await app.pointOnScreen("Send prompt"));
    await app.see("Stopped.");
    assert.match(lastMessage(vendor.requests.at(-1)!), /And once the flood is stopped"/);
    assert.equal(await written("first.out"), "stopped");
  },
);

/** Runs `yes` in a terminal of a window at 1280x800, until the terminal's tab says that bytes were dropped. */
async function startAFlood(app: App): Promise<void> {
  await app.resizeWindow(1280, 800);
  await app.click("Terminal");
  await app.clickOnScreen(TERMINAL);
  await app.typeOnKeyboard("yes");
  await app.pressOnKeyboard("Return");
  await app.find({ css: "[title$='bytes dropped from the live view']" });
}

journey(
  "keys typed right after New terminal, while another terminal floods, go whole to the new one",
  async (app) => {
    const { root } = await startInProject(app, { "README.md": "" });
    await startAFlood(app);
    // The new shell starts some moments after the click, and a person does not wait for it.
    for (const name of ["second", "third"]) {
      await app.clickOnScreen("New terminal");
      await app.typeOnKeyboard(`echo 'typed into the ${name} terminal' > ${name}.out`, 10);
      await app.pressOnKeyboard("Return");
      const file = path.join(root, `${name}.out`);
      const written = await eventually(`${name}.out`, () =>
        fs.existsSync(file) ? fs.readFileSync(file, "utf8") : "",
      );
      assert.equal(written.trim(), `typed into the ${name} terminal`);
    }
  },
);

journey("a click anywhere in the message box puts what is typed next in it", async (app) => {
  await startInProject(app, { "README.md": "" });
  for (const [width, height] of [
    [1280, 800],
    [900, 600],
  ]) {
    await app.resizeWindow(width, height);
    await eventually("the window's size", async () => (await app.evaluate(() => innerHeight)) <= height);
    await app.click("New Agent Chat");
    await app.find({ css: ".composer-input [contenteditable]" });
    await app.typeOnKeyboard("new");
    // The padding above the line, just below it, between it and the bar, and the bar's empty middle.
    const spots = [
      [{ css: ".composer" }, { y: 4 }],
      [{ css: ".composer-input" }, { y: -6 }],
      [{ css: ".composer" }, { y: -42 }],
      [{ css: ".composer-spacer" }, {}],
    ] as const;
    for (const [index, [target, at]] of spots.entries()) {
      await app.clickOnScreen(target, at);
      await app.typeOnKeyboard(` ${index}`);
    }
    await eventually(
      `all that was typed at ${width}x${height}`,
      async () => (await composerText(app)) === "new 0 1 2 3",
    );
    await app.press("Control+a");
    await app.press("Backspace");
  }
});

journey(
  "the message box keeps the line being typed in sight once it holds more than it shows",
  async (app) => {
    await startInProject(app, { "README.md": "" });
    await app.clickOnScreen({ css: ".composer-input" });
    for (let line = 1; line <= 12; line++) {
      if (line > 1) await app.pressOnKeyboard("shift+Return");
      await app.typeOnKeyboard(`line ${line}`);
    }
    // A last line long enough to wrap, so that the keys themselves take the caret below what is shown.
    const wrapping = " and more".repeat(60);
    await app.typeOnKeyboard(wrapping);
    const lastLineInSight = () =>
      app.evaluate((wrapping) => {
        const box = document.querySelector(".composer-input")!;
        const last = [...box.querySelectorAll("p")].at(-1)?.lastChild;
        if (box.scrollHeight <= box.clientHeight || last?.textContent !== `line 12${wrapping}`) return false;
        const line = document.createRange();
        line.setStart(last, last.textContent.length - 1);
        line.setEnd(last, last.textContent.length);
        const [shown, drawn] = [box.getBoundingClientRect(), line.getBoundingClientRect()];
        return drawn.top >= shown.top && drawn.bottom <= shown.bottom;
      }, wrapping);
    await eventually("the last line in sight", lastLineInSight);
    await app.press("Control+a");
    await app.press("Backspace");
  },
);

journey("what is typed right after choosing a run mode goes into the message box", async (app) => {
  await startInProject(app, { "README.md": "" });
  await app.resizeWindow(1280, 800);
  for (const [mode, typed] of [
    ["Manual", "one"],
    ["Plan", " two"],
  ]) {
    await app.clickOnScreen(/^Run mode/);
    await app.clickOnScreen({ css: "[role=option]", text: new RegExp(`^${mode}`) });
    await app.typeOnKeyboard(typed);
  }
  await eventually("all that was typed", async () => (await composerText(app)) === "one two");
  await app.find("Run mode: Plan");
});

journey("what is typed right after picking a model goes into the message box, in both areas", async (app) => {
  await startInProject(app, { "README.md": "" });
  await app.resizeWindow(1280, 800);
  const shownText = () =>
    app.evaluate(
      () =>
        [...document.querySelectorAll(".composer-input")].find((box) => box.checkVisibility())?.textContent,
    );
  for (const area of ["Code", "Chat"]) {
    await app.clickOnScreen({ name: area, within: "[aria-label='Product area']" });
    await app.clickOnScreen(/^Model: gpt-4o/);
    await app.typeOnKeyboard("mini");
    await app.pressOnKeyboard("Return");
    await app.find(/^Model: gpt-4o-mini/);
    await app.typeOnKeyboard(`${area} next`);
    await eventually(`all that was typed in ${area}`, async () => (await shownText()) === `${area} next`);
  }
});

journey("publishing a branch of a repository without a remote says that none is set up", async (app) => {
  await startInProject(app, { "README.md": "" });
  await app.click("Source control");
  await app.clickOnScreen("Publish this branch to the remote");
  await app.see("No remote is set up for this repository");
  await app.seeNo("access rights");
});

for (const [way, open] of [
  ["its shortcut", (app: App) => app.pressOnKeyboard("ctrl+shift+f")],
  ["its button", (app: App) => app.clickOnScreen({ name: "Search", within: "[aria-label=Tools]" })],
] as const)
  journey(
    `keys typed right after opening the search with ${way} for the first time, while a terminal floods, go to its field`,
    async (app) => {
      await startInProject(app, { "calc.py": "def add(a, b):\n    return a + b\n\nprint(add(1, 2))\n" });
      await startAFlood(app);
      await app.clickOnScreen({ css: ".composer-input" });
      // The search's view loads on first use, and a person types on without waiting for it.
      await open(app);
      await app.typeOnKeyboard("print", 10);
      await app.see("1 result in 1 file");
      assert.equal(
        await app.evaluate(() => document.querySelector<HTMLInputElement>(".search-query input")?.value),
        "print",
      );
      assert.equal(await composerText(app), "");
    },
  );

journey("a search reopened with its shortcut takes what is typed next as a new query", async (app) => {
  await startInProject(app, { "calc.py": "def add(a, b):\n    return a + b\n\nprint(add(1, 2))\n" });
  await app.resizeWindow(1280, 800);
  const query = () =>
    app.evaluate(() => document.querySelector<HTMLInputElement>(".search-query input")?.value);
  const typingInSearch = () => app.evaluate(() => document.activeElement?.matches(".search-query input"));
  await app.pressOnKeyboard("ctrl+shift+f");
  // The first opening loads the search; a person looks for the field before typing.
  await eventually("the focus in the search field", typingInSearch);
  await app.typeOnKeyboard("print");
  await app.see("1 result in 1 file");
  await app.clickOnScreen("Close search");
  await app.pressOnKeyboard("ctrl+shift+f");
  await app.typeOnKeyboard("add");
  await app.see("2 results in 1 file");
  assert.equal(await query(), "add");

  // Left open for the composer, the shortcut brings the focus back rather than closing the search.
  await app.clickOnScreen({ css: ".composer-input" });
  await app.pressOnKeyboard("ctrl+shift+f");
  await app.typeOnKeyboard("return");
  await app.see("1 result in 1 file");
  assert.equal(await query(), "return");
});

journey(
  "a search that a small window folded away comes back at its shortcut and takes what is typed",
  async (app) => {
    await startInProject(app, { "calc.py": "def add(a, b):\n    return a + b\n\nprint(add(1, 2))\n" });
    await app.resizeWindow(900, 600);
    await eventually("the window's size", async () => (await app.evaluate(() => innerHeight)) <= 600);
    const query = () =>
      app.evaluate(() => document.querySelector<HTMLInputElement>(".search-query input")?.value);
    await app.pressOnKeyboard("ctrl+shift+f");
    await eventually("the focus in the search field", () =>
      app.evaluate(() => document.activeElement?.matches(".search-query input")),
    );
    await app.typeOnKeyboard("print");
    await app.see("1 result in 1 file");
    // The file opened from a hit leaves no room for the search beside it.
    await app.clickOnScreen({ css: ".search-hit", name: /print\(add/ });
    await app.find({ css: ".monaco-editor" });
    await app.seeNo("1 result in 1 file");
    await app.pressOnKeyboard("ctrl+shift+f");
    await app.typeOnKeyboard("add");
    await app.see("2 results in 1 file");
    assert.equal(await query(), "add");
    // So narrow a column still has its close button in reach.
    await app.clickOnScreen("Close search");
    await app.seeNo("2 results in 1 file");
  },
);

journey(
  "an open file without edits follows a change made outside while the editor has no focus",
  async (app) => {
    const { root } = await startInProject(app, { "notes.txt": "first_line\n" });
    await app.resizeWindow(1280, 800);
    const shown = () => app.evaluate(() => document.querySelector(".monaco-editor .view-lines")?.textContent);
    await app.clickOnScreen("Files");
    await app.clickOnScreen({ css: "[role=treeitem]", name: "notes.txt" });
    await eventually("the file in the editor", async () => (await shown())?.includes("first_line"));
    await app.clickOnScreen({ css: ".composer-input" });
    await app.desktop.run("sh", "-c", `printf 'changed_outside\\n' > '${root}/notes.txt'`);
    await eventually("the new text at once", async () => (await shown())?.includes("changed_outside"), 3000);
    await app.see("Saved");
    await app.seeNo("changed on disk");
  },
);

/** What is cut off or pushed aside when panels open beside the conversation. */
const layoutFaults = (app: App) =>
  app.evaluate(() => {
    const row = document.querySelector(".code-row")!;
    const sidebar = document.querySelector(".workspace-sidebar")!.getBoundingClientRect();
    const faults =
      row.scrollWidth > row.clientWidth ? [`the row scrolls: ${row.scrollWidth} > ${row.clientWidth}`] : [];
    // Narrower than this, the conversation or a file shows a line a word or two long; another side column, a
    // terminal a few words wide and an address field cut to its first letters.
    const readable = (element: Element) => (element.matches(".side-column:not([data-fills])") ? 280 : 140);
    const elements = [...document.querySelectorAll(".code-main, .composer, .side-column:not([hidden])")];
    for (const element of elements) {
      const box = element.getBoundingClientRect();
      if (box.left < sidebar.right - 1 || box.right > innerWidth + 1 || box.width < readable(element))
        faults.push(
          `${Math.round(box.left)}..${Math.round(box.right)} of ${innerWidth} beside ${sidebar.right}`,
        );
    }
    const composer = document.querySelector(".composer")!.getBoundingClientRect();
    for (const control of document.querySelectorAll(".composer-bar > *")) {
      const box = control.getBoundingClientRect();
      if (box.width > 0 && (box.left < composer.left || box.right > composer.right))
        faults.push(
          `${control.textContent || control.getAttribute("aria-label")} sticks out of the composer`,
        );
    }
    return faults;
  });

journey("side panels leave the conversation and its composer whole, also in a small window", async (app) => {
  await startInProject(app, { "calc.py": "def add(a, b):\n    return a + b\n" });
  const tool = (name: string) => ({ name, within: "[aria-label=Tools]" });
  const tasks = { css: "section", name: "Background tasks" };
  const gone = (target: Target) =>
    eventually("a panel to close", async () => (await app.count(target)) === 0);
  for (const [width, height] of [
    [1280, 800],
    [900, 600],
  ]) {
    const at = `${width}x${height}`;
    await app.resizeWindow(width, height);
    await eventually("the window's size", async () => (await app.evaluate(() => innerHeight)) <= height);
    await app.clickOnScreen(tool("Source control"));
    await app.clickOnScreen(tool("Background tasks"));
    await app.find(tasks);
    assert.deepEqual(await layoutFaults(app), [], `source control and tasks at ${at}`);

    await app.clickOnScreen(tool("Files"));
    const file = { css: "[role=treeitem]", name: "calc.py" };
    await app.clickOnScreen(file);
    await app.find({ css: ".monaco-editor" });
    assert.deepEqual(await layoutFaults(app), [], `the files, a file and tasks at ${at}`);
    if (width < 1000) {
      // Only one column fits: the file, opened last, shows, and the tasks come back at their button, as do the
      // files after them.
      await gone(tasks);
      await app.clickOnScreen(tool("Background tasks"));
      await app.find(tasks);
      assert.deepEqual(await layoutFaults(app), [], `the tasks brought back at ${at}`);
      await app.clickOnScreen(tool("Files"));
      await app.find(file);
      assert.deepEqual(await layoutFaults(app), [], `the files brought back at ${at}`);
    }
    // Closing the files closes the file that they opened.
    await app.clickOnScreen(tool("Files"));
    await gone({ css: ".monaco-editor" });
    await app.clickOnScreen(tool("Background tasks"));
    await gone(tasks);
  }
});

journey(
  "keys typed fast around clicks land in the field they were typed for, and the form sends them all",
  async (app) => {
    await app.start();
    await signIn(app);
    await app.resizeWindow(1280, 800);
    // The stand-in for the service keeps no tickets, so the page's request is read on its way out.
    await app.evaluate(() => {
      const realFetch = fetch;
      const sent: string[][] = [];
      Object.assign(window, { sentTickets: sent });
      window.fetch = async (url, options) => {
        const form = options?.body;
        if (String(url).endsWith("/support/tickets") && form instanceof FormData) {
          sent.push(["subject", "description"].map((field) => String(form.get(field))));
          return Response.json({ message: "Kept for the test." }, { status: 500 });
        }
        return realFetch(url, options);
      };
    });
    await app.click("Account menu");
    await app.click("Support");
    await app.click("New ticket");
    await app.click("Area");
    await app.click({ css: "[role=option]", name: "Code" });
    const [subjectField, descriptionField, submit] = await Promise.all(
      ["Subject", "Description", "Submit ticket"].map((name) => app.pointOnScreen(name)),
    );
    const subject = "Words go missing when typing fast";
    const description = "The last words of a message typed quickly vanish when the button is pressed at once";
    // A hundred keys a second, faster than the page takes them, and each click the moment the typing ends.
    await app.clickOnScreen(subjectField);
    await app.typeOnKeyboard(subject, 10);
    await app.clickOnScreen(descriptionField);
    await app.typeOnKeyboard(description, 10);
    await app.clickOnScreen(submit);
    await app.see("Kept for the test.");
    assert.deepEqual(
      await app.evaluate(() => (window as unknown as { sentTickets: string[][] }).sentTickets),
      [[subject, description]],
    );
  },
);

journey(
  "a panel on full screen takes the row beside the sidebar, in both sizes, and gives it back",
  async (app) => {
    await startInProject(app, { "calc.py": "def add(a, b):\n    return a + b\n" });
    const tool = (name: string) => ({ name, within: "[aria-label=Tools]" });
    const widths = (panel: string) =>
      app.evaluate(
        (panel) => ({
          panel: Math.round(document.querySelector(panel)?.getBoundingClientRect().width ?? 0),
          row: document.querySelector(".code-row")!.clientWidth,
          conversation: document.querySelector<HTMLElement>(".code-main")!.checkVisibility(),
        }),
        panel,
      );
    for (const [width, height] of [
      [1280, 800],
      [900, 600],
    ]) {
      await app.resizeWindow(width, height);
      await eventually("the window's size", async () => (await app.evaluate(() => innerHeight)) <= height);
      for (const name of ["Files", "Browser"]) {
        const panel = `aside[aria-label=${name}]`;
        await app.clickOnScreen(tool(name));
        await app.find({ css: panel });
        const before = await widths(panel);
        await app.clickOnScreen({ name: "Full screen", within: panel });
        await eventually(`${name} to take the row at ${width}x${height}`, async () => {
          const now = await widths(panel);
          return now.panel >= now.row - 1 && !now.conversation;
        });
        await app.clickOnScreen({ name: "Exit full screen", within: panel });
        await eventually(`${name} to give the row back`, async () => {
          const now = await widths(panel);
          return now.panel === before.panel && now.conversation;
        });
        await app.clickOnScreen(tool(name));
        await eventually(`${name} to close`, async () => (await app.count({ css: panel })) === 0);
      }
    }
    // A panel out of sight behind one on full screen comes forward at its button.
    await app.clickOnScreen(tool("Files"));
    await app.clickOnScreen({ name: "Full screen", within: "aside[aria-label=Files]" });
    await app.clickOnScreen(tool("Terminal"));
    await app.find({ css: "aside[aria-label=Terminal]" });
    assert.equal((await widths("aside[aria-label=Files]")).conversation, true);
  },
);

journey("what is typed right after New goes whole into the message box, in both areas", async (app) => {
  const { vendor } = await startInProject(app, { "README.md": "" });
  await app.resizeWindow(1280, 800);
  for (const [area, button] of [
    ["Code", "New Agent Chat"],
    ["Chat", "New chat"],
  ]) {
    await app.clickOnScreen({ name: area, within: "[aria-label='Product area']" });
    await app.find("Message");
    // First where New leaves the view as it was (an empty conversation, the launcher), then from a conversation.
    for (const round of ["first", "second"]) {
      vendor.will(say(`The ${round} answer in ${area}.`));
      await app.clickOnScreen(button);
      await app.typeOnKeyboard(`the ${round} question in ${area}`);
      await app.pressOnKeyboard("Return");
      await app.see(`The ${round} answer in ${area}.`);
      const { content } = JSON.parse(lastMessage(vendor.requests.at(-1)!));
      assert.match(content, new RegExp(`(^|\\n)the ${round} question in ${area}$`));
    }
  }
});

// A short question is all in before the launcher is up, its Return too.
for (const question of ["a question typed at once", "About plums"])
  journey(
    `what is typed right after choosing the chat area goes whole into its message box: ${question}`,
    async (app) => {
      const { vendor } = await startInProject(app, { "README.md": "" });
      vendor.will(say("The answer in the chat area."));
      // The launcher loads on its first showing, and takes the focus once it is drawn.
      await app.clickOnScreen({ name: "Chat", within: "[aria-label='Product area']" });
      await app.typeOnKeyboard(question);
      await app.pressOnKeyboard("Return");
      await app.see("The answer in the chat area.");
      const { content } = JSON.parse(lastMessage(vendor.requests.at(-1)!));
      assert.match(content, new RegExp(`(^|\\n)${question}$`));
    },
  );

journey(
  "what is typed right after first choosing the code area goes whole into its message box",
  async (app) => {
    const { vendor } = await startInProject(app, { "README.md": "" });
    await app.clickOnScreen({ name: "Chat", within: "[aria-label='Product area']" });
    await app.find("Message");
    // Started again in the chat area, the code area's conversation loads on its first showing.
    await app.restart();
    await app.find({ css: ".launcher" });
    vendor.will(say("The answer in the code area."));
    await app.clickOnScreen({ name: "Code", within: "[aria-label='Product area']" });
    await app.typeOnKeyboard("a question typed at once");
    await app.pressOnKeyboard("Return");
    await app.see("The answer in the code area.");
    const { content } = JSON.parse(lastMessage(vendor.requests.at(-1)!));
    assert.match(content, /(^|\n)a question typed at once$/);
  },
);

/** Where the file menu stands against the caret, its path tree and what the window shows. */
const mentionMenuFaults = async (app: App, treeSide: "left" | "right") => {
  // Both pop in scaled, and a busy machine can measure them halfway.
  await eventually("the menu and its tree drawn at their size", () =>
    app.evaluate(() =>
      [...document.querySelectorAll(".completion-menu > .ui-floating, .completion-tree")].every((shown) =>
        shown.getAnimations().every((animation) => animation.playState === "finished"),
      ),
    ),
  );
  return app.evaluate((treeSide) => {
    const box = (css: string) => document.querySelector(css)!.getBoundingClientRect();
    const menu = box(".completion-menu > .ui-floating");
    const tree = box(".completion-tree");
    // The caret follows the last character typed; a collapsed range has no box here.
    const texts = document.createTreeWalker(document.querySelector(".composer-input [contenteditable]")!, 4);
    let last: Node | null = null;
    while (texts.nextNode()) last = texts.currentNode;
    const range = document.createRange();
    range.setStart(last!, last!.textContent!.length - 1);
    range.setEnd(last!, last!.textContent!.length);
    const caret = range.getBoundingClientRect();
    const faults = [];
    if (caret.height === 0 || menu.bottom > caret.top)
      faults.push(`the menu reaches ${menu.bottom}, below the caret at ${caret.top}`);
    // Seen means drawn where it is, not cut off by the edge of the window or of a column, nor covered.
    for (const [css, shown] of [
      [".completion-menu > .ui-floating", menu],
      [".completion-tree", tree],
    ] as const) {
      const corners = [
        [shown.left + 4, shown.top + 4],
        [shown.right - 4, shown.bottom - 4],
      ];
      if (corners.some(([x, y]) => !document.elementFromPoint(x, y)?.closest(css)))
        faults.push(`${css} at ${shown.left},${shown.top}..${shown.right},${shown.bottom} is not all seen`);
    }
    if (Math.abs(tree.bottom - menu.bottom) > 2)
      faults.push(`the tree ends at ${tree.bottom}, the menu at ${menu.bottom}`);
    const apart = treeSide === "right" ? tree.left - menu.right : menu.left - tree.right;
    if (apart < 0 || apart > 12)
      faults.push(
        `the tree at ${tree.left}..${tree.right} is not on the ${treeSide} of ${menu.left}..${menu.right}`,
      );
    return faults;
  }, treeSide);
};

journey(
  "the file menu floats above the caret within the window, its path tree on the side with room",
  async (app) => {
    await startInProject(app, { "orchard/trees/old/apple/notes.md": "" });
    const openMenu = async () => {
      await app.clickOnScreen({ css: ".composer-input" });
      await app.typeOnKeyboard("@notes");
      await app.find({ css: ".completion-tree" });
    };
    // Beside a menu at the box's left edge there is room on the right in a wide window, and none in a small one.
    for (const [width, height, side] of [
      [1280, 800, "right"],
      [900, 600, "left"],
    ] as const) {
      await app.resizeWindow(width, height);
      await eventually("the window's size", async () => (await app.evaluate(() => innerHeight)) <= height);
      await openMenu();
      assert.deepEqual(await mentionMenuFaults(app, side), [], `at ${width}x${height}`);
      await app.pressOnKeyboard("ctrl+a", "BackSpace");
    }

    // Rows of attached files and eight lines raise the box's top near the window's, while the caret's line has
    // room above it.
    await app.evaluate(() => {
      const chosen = new DataTransfer();
      for (let note = 0; note < 12; note++)
        chosen.items.add(new File([`note ${note}`], `harvest-${note}.txt`, { type: "text/plain" }));
      const input = document.querySelector<HTMLInputElement>("main input[type=file]")!;
      input.files = chosen.files;
      input.dispatchEvent(new Event("change", { bubbles: true }));
    });
    await app.see("harvest-11.txt");
    await app.clickOnScreen({ css: ".composer-input" });
    for (let line = 1; line < 8; line++) await app.pressOnKeyboard("shift+Return");
    await app.typeOnKeyboard("@notes");
    await app.find({ css: ".completion-tree" });
    assert.deepEqual(await mentionMenuFaults(app, "left"), []);
  },
);
