import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { type App, journey } from "./harness/app.ts";
import { eventually } from "./harness/eventually.ts";
import {
  composerHolds,
  openSettings,
  refuseWebGL,
  searchHolds,
  send,
  startInProject,
  startAtTrustQuestion,
  makeProject,
  signIn,
  openProject,
} from "./harness/user.ts";
import { call, lastMessage, say } from "./harness/vendor.ts";

const EDITOR = { css: ".monaco-editor .view-lines" };
const TERMINAL = { css: ".xterm-screen" };
const entry = (name: string) => ({ css: "[role=treeitem]", name });

async function append(app: App, text: string): Promise<void> {
  await app.click(EDITOR);
  await app.press("Control+End");
  await app.type(text);
}

async function rename(app: App, name: string, stem: string): Promise<void> {
  await app.rightClick(entry(name));
  await app.click("Rename");
  await app.find(`Rename ${name}`);
  await app.type(stem);
  await app.press("Enter");
}

/** The terminal may draw on a canvas, so what a command prints is read from a file. */
async function outputOf(app: App, root: string, command: string): Promise<string> {
  const file = path.join(root, `${crypto.randomUUID().slice(0, 4)}.out`);
  await app.click(TERMINAL);
  await app.type(`${command} | tee ${path.basename(file)}`);
  await app.press("Enter");
  return eventually(`the output of ${command}`, () => fs.readFileSync(file, "utf8").trim());
}

journey("a read-only project refuses changes, and a trusted one takes them", async (app) => {
  await startAtTrustQuestion(app, { "notes.txt": "one" });
  await app.click("Open read-only");

  await app.click("Files");
  await app.click(entry("notes.txt"));
  await append(app, " two");
  await app.press("Control+s");
  await app.see("This project is not trusted yet, so files in it can only be read.");
  await rename(app, "notes.txt", "diary");
  await app.see("This project is not trusted yet, so files can only be read.");
  await app.click("Terminal");
  await app.see("No terminal sessions open");
  await app.click("Close notes.txt");
  await app.see("notes.txt was not saved");
  assert.equal(app.desktop.read("orchard/notes.txt"), "one");

  await app.click("Trust project");
  await app.find(TERMINAL);
  await app.restart();
  await app.see("orchard");
  await app.click("Files");
  await app.click(entry("notes.txt"));
  await app.see("These edits were not saved");
  await app.click("Save");
  await app.see("Saved");
  await rename(app, "notes.txt", "diary");
  await app.find("Close diary.txt");
  assert.equal(app.desktop.read("orchard/diary.txt"), "one two");
});

journey(
  "a message in a read-only project reads its files, and the back end blocks its edits and commands",
  async (app) => {
    const { vendor } = await startAtTrustQuestion(app, { "notes.txt": "one" });
    vendor.will(
      call("read_file", { path: "notes.txt" }),
      call("edit_file", { path: "notes.txt", oldString: "one", newString: "two" }),
      call("run_command", { command: "touch made" }),
      say("Read it, changed nothing."),
    );
    await app.click("Open read-only");
    await send(app, "Tidy up the notes");
    await app.see("Read it, changed nothing.");
    await app.see(/is untrusted — Zuvo can read it, but shell commands and file writes are blocked/);
    const results = vendor.requests.slice(1, 4).map(lastMessage);
    assert.match(results[0], /one/);
    // The back end offers a read-only run no tool that changes files or runs commands.
    assert.match(results[1], /Unknown tool: edit_file/);
    assert.match(results[2], /Unknown tool: run_command/);
    assert.equal(app.desktop.read("orchard/notes.txt"), "one");
    assert.throws(() => app.desktop.read("orchard/made"));
    // The refused steps stand beside the reply, and are not told as done.
    await app.click(/^Read a file/);
    await app.see("Unknown tool: edit_file");
    await app.see("Unknown tool: run_command");
  },
);

journey("a search hit after an emoji is marked, and saves keep what changed on disk", async (app) => {
  await startInProject(app, { "src/a.ts": 'const fruit = "🍎🍎 pear";\r\n', "b.txt": "pear" });
  await app.click("Search");
  await app.fill({ css: "input", name: "Search" }, "pear");
  await app.see("2 results in 2 files");
  await app.click({ css: ".search-hit", name: "pear" });
  await app.click({ css: ".search-hit", name: /fruit/ });
  await app.find({ css: ".editor-hit", text: "pear" });

  await append(app, "}");
  await app.find({ css: ".squiggly-error" });
  await app.click({ css: "[role=tab]", name: "b.txt" });
  await eventually(
    "the save",
    () => app.desktop.read("orchard/src/a.ts") === 'const fruit = "🍎🍎 pear";\r\n}',
  );

  await append(app, "s");
  app.desktop.write("orchard/b.txt", "plum");
  await app.press("Control+s");
  await app.see("This file was changed on disk after you opened it.");
  assert.equal(app.desktop.read("orchard/b.txt"), "plum");
  await app.click("Overwrite");
  await app.see("Saved");
  assert.equal(app.desktop.read("orchard/b.txt"), "pears");
});

journey("lines chosen in the editor reach the model with their text", async (app) => {
  const { vendor } = await startInProject(app, {
    "tree.ts": "const a = 1;\nconst b = `pear`;\nconst c = 3;\n",
  });
  await app.click("Files");
  await app.click(entry("tree.ts"));
  await app.click(EDITOR);
  await app.press("Control+Home");
  await app.press("ArrowDown");
  await app.press("Shift+ArrowDown");
  await app.press("Shift+End");
  await app.click("Add to chat");
  await app.type("Why?");
  await app.see("const b = `pear`;");
  await app.screenshot("build/journeys/add-to-chat.png");
  await app.click("Send prompt");

  const sent = JSON.parse(lastMessage(await vendor.request(0))) as { content: unknown };
  assert.match(
    JSON.stringify(sent.content),
    /@tree\.ts#L2-3\\n\\n```\\nconst b = `pear`;\\nconst c = 3;\\n```\\n\\nWhy\?/,
  );
});

journey("files that cannot be edited say why, and sound can be played", async (app) => {
  const { root } = await startInProject(app, { "huge.txt": "line\n".repeat(110_000), "gone.txt": "" });
  app.desktop.write("orchard/blob.bin", new Uint8Array([0xff, 0xfe, 0, 0x80]));
  const header = "52494646a43e000057415645666d74201000000001000100401f0000401f00000100080064617461803e0000";
  app.desktop.write(
    "orchard/tone.wav",
    Buffer.concat([Buffer.from(header, "hex"), Buffer.alloc(16_000, 128)]),
  );
  await app.click("Files");
  await app.click(entry("blob.bin"));
  await app.see("This file isn't text, so it can't be shown here.");
  await app.click(entry("huge.txt"));
  await app.see("Only the start of this large file is shown");
  fs.rmSync(path.join(root, "gone.txt"));
  await app.click(entry("gone.txt"));
  await app.see("Couldn't open this file.");

  await app.click(entry("tone.wav"));
  await eventually("two seconds of sound", () =>
    app.evaluate(() => document.querySelector("audio")?.duration === 2),
  );
  await app.evaluate(() => {
    const player = document.querySelector("audio")!;
    player.currentTime = 1;
    return new Promise((resolve) => player.addEventListener("seeked", () => resolve(true)));
  });
});

journey("a push that the remote refuses says why", async (app) => {
  const remote = path.join(app.desktop.home, "remote.git");
  await app.desktop.run("git", "init", "-q", "--bare", "-b", "main", remote);
  app.desktop.write(
    "remote.git/hooks/pre-receive",
    "#!/bin/sh\necho 'Pushes to main are closed.' >&2\nexit 1\n",
    0o755,
  );
  const root = await makeProject(app, { "README.md": "" });
  await app.desktop.run("git", "-C", root, "remote", "add", "origin", remote);
  await app.start();
  await signIn(app);
  await openProject(app, root);

  await app.click("Source control");
  await app.click("Publish this branch to the remote");
  await app.see(
    /\[remote rejected\] HEAD -> main \(pre-receive hook declined\)\. remote: Pushes to main are closed\./,
  );
});

journey(
  "the diff of a file too long to show whole numbers every line it shows and counts what it leaves out",
  async (app) => {
    const lines = 70_000;
    const root = await makeProject(app, { "README.md": "" });
    app.desktop.write(
      "orchard/big.txt",
      Array.from({ length: lines }, (_, at) => `${String(at + 1).padStart(74, "0")}\n`).join(""),
    );
    await app.start();
    await signIn(app);
    await openProject(app, root);

    await app.click("Source control");
    await app.click(/big\.txt/);
    await app.click({ name: "Changes to big.txt" });
    await app.press("End");
    await app.see(/The last [\d,]+ lines of this diff are not shown here/);
    const drawn = await app.evaluate(() => ({
      rest: document.querySelector(".diff-cut")?.textContent ?? "",
      numbers: [...document.querySelectorAll(".diff-side .diff-number")].map(
        (number) => number.textContent ?? "",
      ),
    }));
    assert.ok(
      drawn.numbers.length > 0 && drawn.numbers.every((number) => /^\d+$/.test(number)),
      drawn.numbers.join(),
    );
    const last = Number(drawn.numbers.at(-1));
    assert.equal(last + Number(drawn.rest.replace(/\D/g, "")), lines);
    assert.ok(last > 20_000, `${last}`);
  },
);

journey("a nested repository is committed to, branched and published", async (app) => {
  await startInProject(app, { "README.md": "" });
  const [nested, remote] = ["orchard/libs/x", "remote.git"].map((name) => path.join(app.desktop.home, name));
  const git = async (folder: string, command: string) =>
    (await app.desktop.run("git", "-C", folder, ...command.split(" "))).trim();
  app.desktop.write("orchard/libs/x/query.sql", "-- note\nselect 1;\n");
  await git(app.desktop.home, "init --bare remote.git");
  for (const step of ["init -b main", "add .", "commit -m Start", `remote add origin ${remote}`])
    await git(nested, step);
  app.desktop.write(".gitconfig", "");
  app.desktop.write("orchard/libs/x/query.sql", "select 2;\n");

  const inNested = (name: string | RegExp) => ({ name, within: ".repo:last-child" });
  await app.click("Source control");
  await app.click(inNested(/query\.sql/));
  await app.find({ css: "[data-kind=remove] code", text: "-- note" });
  await app.click(inNested("Stage all changes"));
  await app.fill(inNested("Commit message"), "Pick two");
  await app.click(inNested("Commit"));
  await app.fill("Name", "Grace");
  await app.fill("Email", "grace@example.test");
  await app.click("Save and commit");
  await app.see("Committing as Grace");

  await app.click(inNested("Branch: main"));
  await app.fill("Search branches", "my new feature!");
  await app.click("Create");
  await app.find(inNested("Branch: my-new-feature"));
  await app.click(inNested("Publish this branch to the remote"));
  const published = await eventually("the push", () => git(remote, "log -1 --format=%an,%s my-new-feature"));
  assert.equal(published, "Grace,Pick two");
});

journey(
  "a terminal follows its size, outlives a change of conversation and ends with its tab",
  async (app) => {
    const { root } = await startInProject(app, { "README.md": "" });
    await app.click("Terminal");
    await app.find(TERMINAL);
    await app.click("New terminal");
    await app.find("Close Terminal 2");
    const shell = await outputOf(app, root, "echo $$");
    const size = await outputOf(app, root, "stty size");

    // top throws away what is typed while it starts and while it ends.
    const topRuns = () => app.desktop.run("pgrep", "-P", shell, "top").catch(() => "");
    await app.type("top");
    await app.press("Enter");
    await eventually("top to start", topRuns);
    await app.click("Resize the work column");
    for (let step = 0; step < 4; step++) await app.press("ArrowLeft");
    await app.click(TERMINAL);
    await app.press("Control+c");
    await eventually("top to end", async () => !(await topRuns()));
    await eventually("another size", async () => (await outputOf(app, root, "stty size")) !== size);

    await app.click("New Agent Chat");
    await eventually("the dock to go", async () => (await app.count(TERMINAL)) === 0);
    await app.click({ css: ".sidebar-row:not([data-current]) > .sidebar-button", name: /^New conversation/ });
    assert.equal(await outputOf(app, root, "echo $$"), shell);

    await app.click("Close Terminal 2");
    await eventually("the shell to end", () => !fs.existsSync(`/proc/${shell}`));
  },
);

journey(
  "a dragged column's edge follows the pointer, and only the conversation beside it gives way",
  async (app) => {
    await startInProject(app, { "README.md": "" });
    await app.resizeWindow(1500, 900);
    await app.click("Terminal");
    await app.find(TERMINAL);
    await app.click("Files");
    const widths = () =>
      app.evaluate(() =>
        ["main.code-main", "[data-column=work]", "[data-column=tools]"].map((css) =>
          Math.round(document.querySelector(css)!.getBoundingClientRect().width),
        ),
      );
    const [conversation, work, tools] = await widths();
    const room = conversation - 280;
    assert.ok(room > 40, `room for the drag: ${room}`);
    const { x, y } = await app.pointOnScreen("Resize the tools column");
    const drag = (...steps: number[]) =>
      app.desktop.run(
        "xdotool",
        ...steps.flatMap((step) => ["mousemove", `${x - step}`, `${y}`, "sleep", "0.05"]),
      );

    await app.desktop.run("xdotool", "mousemove", `${x}`, `${y}`, "mousedown", "1");
    await drag(10, 20, 40);
    const followed = [conversation - 40, work, tools + 40].join();
    await eventually(`the widths ${followed}`, async () => (await widths()).join() === followed);
    // Past the conversation's narrowest the edge stops, and the columns on its other side keep their widths.
    await drag(200, 400, 600);
    await app.desktop.run("xdotool", "mouseup", "1");
    const stopped = [280, work, tools + room].join();
    await eventually(`the widths ${stopped}`, async () => (await widths()).join() === stopped);
  },
);

journey(
  "a dragged column's edge follows the pointer, and only the columns beside it give way, from the first layout",
  async (app) => {
    await startInProject(app, { "calc.py": "a = 1\n" });
    await app.resizeWindow(1280, 800);
    app.desktop.write("orchard/calc.py", "a = 2\n");
    await app.click("Source control");
    await app.click({ name: /calc\.py/, within: ".repo" });
    await app.find({ css: "[data-kind=add] code", text: "a = 2" });
    const widths = () =>
      app.evaluate(() =>
        ["main.code-main", "[data-column=work]", "[data-column=tools]"].map((css) =>
          Math.round(document.querySelector(css)!.getBoundingClientRect().width),
        ),
      );
    const selected = () => app.evaluate(() => window.getSelection()?.toString() ?? "");
    async function drag(handle: string, ...steps: number[]): Promise<void> {
      const { x, y } = await app.pointOnScreen(handle);
      const moves = steps.flatMap((step) => ["mousemove", `${x + step}`, `${y}`, "sleep", "0.05"]);
      await app.desktop.run("xdotool", "mousemove", `${x}`, `${y}`, "mousedown", "1", ...moves);
    }
    const release = () => app.desktop.run("xdotool", "mouseup", "1");
    // Within a pixel: the columns are drawn at whole pixels, and what fills the row takes the rest.
    const near = (shown: number[], wanted: number[]) =>
      shown.every((width, index) => Math.abs(width - (wanted[index] ?? 0)) <= 1);
    const holds = (wanted: number[]) =>
      eventually(`the widths ${wanted.join()}`, async () => near(await widths(), wanted)).catch(
        async (error: Error) => assert.fail(`${error.message}, not ${(await widths()).join()}`),
      );

    const [conversation, work, tools] = await widths();
    assert.ok(work > 160, `room for the drag: ${work}`);
    await drag("Resize the conversation", 10, 20, 40);
    await holds([conversation + 40, work - 40, tools]);
    await release();
    await holds([conversation + 40, work - 40, tools]);

    await drag("Resize the tools column", -10, -20);
    await holds([conversation + 40, work - 60, tools + 20]);
    await release();

    // Past the conversation's narrowest the edge stops, the drawer keeps its width, and no text is selected.
    await drag("Resize the conversation", -100, -300, -500);
    await holds([340, work + conversation - 340 - 20, tools + 20]);
    await release();
    await holds([340, work + conversation - 340 - 20, tools + 20]);
    assert.equal(await selected(), "");
  },
);

journey("the window's shortcuts work while the editor has the focus", async (app) => {
  await startInProject(app, { "tree.ts": "const a = 1;\n" });
  await app.click("Files");
  await app.click(entry("tree.ts"));
  await app.click(EDITOR);
  await app.press("Control+k");
  await app.type("pear");
  await searchHolds(app, "pear");
  await app.press("Escape");
  await app.seeNo("Change type");
  const text = await app.evaluate(() => document.querySelector(".monaco-editor .view-lines")?.textContent);
  assert.doesNotMatch(text ?? "", /pear/);
  await app.click(EDITOR);
  await app.press("Control+b");
  await app.find("Show sidebar");
  await app.press("Control+b");
  await app.find("Hide sidebar");

  // The composer's editor would take the key for bold.
  await app.clickOnScreen("Message");
  await app.pressOnKeyboard("ctrl+b");
  await app.find("Show sidebar");
  await app.typeOnKeyboard("plain");
  assert.equal(await app.evaluate(() => document.querySelector(".ProseMirror strong")), null);
});

journey("the Add to chat chip waits out of sight once the selection's end is scrolled away", async (app) => {
  const lines = Array.from({ length: 300 }, (_, line) => `const v${line} = ${line};`);
  await startInProject(app, { "long.ts": `${lines.join("\n")}\n` });
  await app.click("Files");
  await app.click(entry("long.ts"));
  await app.click(EDITOR);
  await app.press("Control+Home");
  await app.press("Shift+ArrowDown");
  await app.find("Add to chat");
  const { x, y } = await app.pointOnScreen(EDITOR, { x: 40, y: 200 });
  await app.desktop.run("xdotool", "mousemove", `${x}`, `${y}`, "click", "--repeat", "10", "5");
  await app.seeNo("Add to chat");
});

journey("a terminal works without WebGL, and a flood can be interrupted", async (app) => {
  await startInProject(app, { "README.md": "" });
  await refuseWebGL(app);
  await app.click("Terminal");
  await app.click(TERMINAL);
  await app.type("yes");
  await app.press("Enter");
  await app.see(/^y\s+y\s+y\s/m);
  await app.press("Control+c");
  await app.type("expr 6000 + 789");
  await app.press("Enter");
  await app.see("6789");
});

journey("a Commit button that cannot commit looks so in both themes", async (app) => {
  await startInProject(app, { "README.md": "" });
  await app.click("Source control");
  const commit = await app.find({ name: "Commit", within: ".commit-box" });
  assert.equal(await app.evaluate((button) => button.disabled, commit as unknown as HTMLButtonElement), true);
  // The lightness of the button's label against its ground, read from what the window draws.
  const contrast = async (theme: string) => {
    await app.evaluate((theme) => void (document.documentElement.dataset.theme = theme), theme);
    const box = await app.evaluate(
      (button) => {
        const { left, top, width, height } = button.getBoundingClientRect();
        return `${Math.round(width)}x${Math.round(height)}+${Math.round(left)}+${Math.round(top)}`;
      },
      commit as unknown as Element,
    );
    const picture = path.join(app.desktop.home, `commit-${theme}.png`);
    await app.screenshot(picture);
    const [darkest, lightest] = (
      await app.desktop.run(
        "convert",
        picture,
        "-crop",
        box,
        "-colorspace",
        "Gray",
        "-format",
        "%[fx:minima] %[fx:maxima]",
        "info:",
      )
    )
      .split(" ")
      .map(Number);
    return lightest - darkest;
  };
  // Faded by opacity alone, the label stood out by 0.25 on the dark ground and 0.40 on the light one.
  for (const [theme, faint] of [
    ["dark", 0.23],
    ["light", 0.33],
  ] as const) {
    // The colours fade into the theme, so the picture is taken again until they have.
    await eventually(`a faint Commit in the ${theme} theme`, async () => (await contrast(theme)) < faint);
  }
});

journey(
  "terminal tabs that do not fit show that there are more, and the first comes back into reach",
  async (app) => {
    await startInProject(app, { "README.md": "" });
    await app.resizeWindow(1280, 800);
    await app.click("Terminal");
    for (const number of [2, 3, 4]) {
      await app.clickOnScreen("New terminal");
      await app.find({ css: "[role=tab]", name: `Terminal ${number}` });
    }
    /** How much of the first tab lies outside what the strip shows, in pixels. */
    const firstOutOfSight = () =>
      app.evaluate(() => {
        const strip = document.querySelector("[role=tablist][aria-label=Terminals]")!;
        const { left, right } = strip.getBoundingClientRect();
        const tab = strip.querySelector("[role=tab]")!.getBoundingClientRect();
        return Math.max(0, left - tab.left) + Math.max(0, tab.right - right);
      });
    await app.find("Scroll tabs left");
    assert.ok((await firstOutOfSight()) > 0, "the new tabs push the first out of sight");
    for (const theme of ["light", "dark"]) {
      await app.evaluate((theme) => void (document.documentElement.dataset.theme = theme), theme);
      await app.screenshot(path.join("build", "journeys", `terminal-tabs-${theme}.png`));
    }
    await app.clickOnScreen("Scroll tabs left");
    const scrollLeftIsOff = () =>
      app.evaluate(
        () => document.querySelector<HTMLButtonElement>("[aria-label='Scroll tabs left']")?.disabled,
      );
    await eventually(
      "the first tab in sight",
      async () => (await firstOutOfSight()) === 0 && scrollLeftIsOff(),
    );
    await app.clickOnScreen({ css: "[role=tab]", name: /^Terminal$/ });
    await eventually("the first tab to be chosen", () =>
      app.evaluate(
        () =>
          document.querySelector("[aria-label=Terminals] [aria-selected=true]")?.textContent?.trim() ===
          "Terminal",
      ),
    );
    await app.screenshot(path.join("build", "journeys", "terminal-tabs-scrolled.png"));
  },
);

journey("beside open panels the composer keeps its controls inside its border", async (app) => {
  await startInProject(app, { "README.md": "" });
  /** How far each control of the composer's bar reaches past the composer's border, in pixels. */
  const overhang = () =>
    app.evaluate(() => {
      const composer = document.querySelector(".composer")!.getBoundingClientRect();
      return Object.fromEntries(
        [...document.querySelectorAll<HTMLElement>(".composer-bar > *")]
          .filter((control) => control.offsetWidth > 0)
          .map((control) => {
            const box = control.getBoundingClientRect();
            const name =
              control.getAttribute("aria-label") ?? control.textContent?.trim() ?? control.className;
            return [name, Math.max(0, composer.left - box.left, box.right - composer.right)];
          }),
      );
    });
  const holdsItsControls = async (shot: string, place: string) => {
    for (const theme of ["light", "dark"]) {
      await app.evaluate((theme) => void (document.documentElement.dataset.theme = theme), theme);
      await app.screenshot(path.join("build", "journeys", `composer-${shot}-${theme}.png`));
    }
    const reaches = await overhang();
    assert.ok("Send prompt" in reaches, "the send button is drawn");
    assert.ok(
      Object.values(reaches).every((pixels) => pixels < 0.5),
      `${place}, the bar reaches past the border: ${JSON.stringify(reaches)}`,
    );
  };
  await app.resizeWindow(1280, 800);
  // The model with the longer name, which is the one that gives way.
  await app.clickOnScreen(/^Model: gpt-4o/);
  await app.typeOnKeyboard("mini");
  await app.pressOnKeyboard("Return");
  await app.find(/^Model: gpt-4o-mini/);
  await app.fill("Message", "the quick brown fox jumps over the lazy dog 0123456789");
  await app.pressOnKeyboard("ctrl+grave");
  await app.find(TERMINAL);
  await app.pressOnKeyboard("ctrl+shift+f");
  await app.find({ css: "input", name: "Search" });
  await holdsItsControls("1280", "at 1280x800 beside the terminal and the search");
  await app.resizeWindow(900, 600);
  await holdsItsControls("900-search", "at 900x600 beside the search");
  await app.click("Close search");
  await app.find(TERMINAL);
  await holdsItsControls("900-terminal", "at 900x600 beside the terminal");
});

journey("the file tree's context menu opens short of the window's right and bottom edges", async (app) => {
  await startInProject(app, { "notes.md": "" });
  await app.click("Files");
  await app.find(entry("notes.md"));
  for (const [width, height] of [
    [1280, 800],
    [900, 600],
  ] as const) {
    await app.resizeWindow(width, height);
    // A right click on the tree's empty space, as near the window's corner as the tree reaches.
    const { x, y } = await app.pointOnScreen({ css: "[role=tree]" }, { x: -6, y: -6 });
    await app.desktop.run("xdotool", "mousemove", `${x}`, `${y}`, "click", "3");
    await app.find({ css: "[role=menuitem]", name: "Refresh" });
    const room = await app.evaluate(() => {
      const menu = document.querySelector("[role=menu]")!.getBoundingClientRect();
      return { right: innerWidth - menu.left, bottom: innerHeight - menu.top };
    });
    assert.ok(
      // The menu stands 2 pixels aside of the point at which it opens.
      room.right >= 196 && room.bottom >= 278,
      `at ${width}x${height} the menu opens at ${JSON.stringify(room)}`,
    );
    await app.pressOnKeyboard("Escape");
    await app.seeNo("Refresh");
  }
});

journey(
  "at the project's terminal limit, Show opens the conversation's dock on the terminal chosen",
  async (app) => {
    await startInProject(app, { "README.md": "" });
    await openSettings(app, "Desktop");
    await app.fill("Terminal tabs (you)", "2");
    await app.pressOnKeyboard("Escape");
    await app.clickOnScreen("Terminal");
    await app.find(TERMINAL);
    await app.clickOnScreen("New terminal");
    await app.find({ css: "[role=tab]", name: "Terminal 2" });

    await app.clickOnScreen("New Agent Chat");
    await app.clickOnScreen("Terminal");
    await app.clickOnScreen({ css: "[aria-label='Running terminals'] button", name: /^Show .* · Terminal$/ });
    await eventually("the first terminal shown", () =>
      app.evaluate(
        () =>
          document.querySelector("[aria-label=Terminals] [aria-selected=true]")?.textContent?.trim() ===
          "Terminal",
      ),
    );
    await app.seeNo("Running terminals");
  },
);

journey("the terminal hidden by its shortcut hands the focus to the composer", async (app) => {
  await startInProject(app, { "README.md": "" });
  await app.clickOnScreen("Message");
  await app.pressOnKeyboard("ctrl+grave");
  await eventually("the terminal to take the focus", () =>
    app.evaluate(() => Boolean(document.activeElement?.closest("[aria-label=Terminal]"))),
  );
  await app.pressOnKeyboard("ctrl+grave");
  await app.typeOnKeyboard("after the terminal");
  await composerHolds(app, "after the terminal");
});
