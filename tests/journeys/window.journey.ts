import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { setTimeout as sleep } from "node:timers/promises";
import { type App, journey, PROGRAMS, ROOT } from "./harness/app.ts";
import { eventually } from "./harness/eventually.ts";
import { serve } from "./harness/serve.ts";
import { allEnd, descendants, endLeftOver } from "./harness/processes.ts";
import { askForANote, NOTE_PREAMBLE, send, signIn, startInProject } from "./harness/user.ts";
import { call, say } from "./harness/vendor.ts";

const zuvo = path.join(PROGRAMS, "zuvo");
const TERMINAL = { css: ".xterm-screen" };

const readIn = (root: string, name: string) => fs.readFileSync(path.join(root, name), "utf8");

/**
 * What the terminal shows. While it draws with WebGL its text is only on a canvas, so its context is taken
 * away first, and the terminal draws in elements instead.
 */
async function terminalText(app: App): Promise<string> {
  return app.evaluate(() => {
    document
      .querySelector<HTMLCanvasElement>(".xterm-screen canvas:not(.xterm-link-layer)")
      ?.getContext("webgl2")
      ?.getExtension("WEBGL_lose_context")
      ?.loseContext();
    return document.querySelector<HTMLElement>(".xterm-rows")?.innerText ?? "";
  });
}

journey("only our own page, and only its own scripts, reach the back end", async (app) => {
  const frame = await serve(app, (_request, _body, response) => {
    response.setHeader("Content-Type", "text/html");
    response.end(`<script>
      const report = (outcome) => parent.postMessage([typeof __ZUVO__, outcome], "*");
      webkit.messageHandlers.zuvo.postMessage(["guess", "invoke", 1, "window_close", "{}"])
        .then(() => report("answered"), () => report("refused"));
    </script>`);
  });
  await app.start();
  assert.equal(await app.invoke("app_get_platform"), "linux");

  const fromFrame = await app.evaluate(
    (src) =>
      new Promise((resolve) => {
        addEventListener("message", (event) => resolve(event.data));
        document.body.append(Object.assign(document.createElement("iframe"), { src }));
      }),
    frame,
  );
  assert.deepEqual(fromFrame, ["undefined", "refused"]);

  const violations = await app.evaluate(
    (foreign) =>
      new Promise((resolve) => {
        const seen: string[] = [];
        addEventListener(
          "securitypolicyviolation",
          (event) => seen.push(event.effectiveDirective) === 3 && resolve(seen.sort()),
        );
        document.body.append(
          Object.assign(document.createElement("script"), { text: "document.title = 'taken'" }),
        );
        document.body.append(Object.assign(document.createElement("script"), { src: foreign }));
        fetch("https://unlisted.invalid/").catch(() => undefined);
      }),
    frame,
  );
  assert.deepEqual(violations, ["connect-src", "script-src-elem", "script-src-elem"]);

  await assert.rejects(app.invoke("plugin:window|set_title", { value: "x" }), /not allowed/);
  await assert.rejects(app.invoke("plugin:opener|open_url", { url: "file:///etc/passwd" }), /Not allowed/);
});

journey("answers in any script reach a page that has been idle for a while", async (app) => {
  await app.start();
  assert.equal(await app.invoke("app_get_platform"), "linux");
  // Longer than WebKit keeps what it hands a page's messages in while none come.
  await sleep(12_000);
  const names = Array.from({ length: 2000 }, (_, index) => `missing_${"ключ_漢字_".repeat(200)}${index}`);
  const answers = await app.evaluate(async (names) => {
    const answer = (name: string) =>
      window.__ZUVO__!.invoke(name).then(
        () => "answered",
        (error: unknown) => String(error),
      );
    const seen = [];
    // One at a time, each answer alone in its batch, and then all at once.
    for (const name of names.slice(0, 1000)) seen.push(await answer(name));
    return [...seen, ...(await Promise.all(names.slice(1000).map(answer)))];
  }, names);
  assert.deepEqual(
    answers,
    names.map((name) => `Command ${name} not found`),
  );
  assert.equal(await app.invoke("app_get_platform"), "linux");
});

journey("a link goes to the system's browser and the page stays", async (app) => {
  await app.start();
  await app.evaluate(() => {
    document.body.insertAdjacentHTML(
      "beforeend",
      `<a href="https://example.invalid/a" style="position:fixed;inset:40px;z-index:99999">Away</a>`,
    );
  });
  await app.click("Away");
  await eventually("the link", () => app.desktop.openedLinks().includes("https://example.invalid/a"));
  assert.equal(await app.evaluate(() => location.href), "zuvo://app/");
});

journey("a second launch hands over its one link and ends", async (app) => {
  await app.start("zuvo-agent://first");
  assert.deepEqual(await app.invoke("plugin:deep-link|get_current"), ["zuvo-agent://first"]);
  await app.evaluate(
    () => void window.__ZUVO__!.listen("deep-link://new-url", (links) => (document.title += `|${links}`)),
  );

  assert.equal(await app.desktop.spawn(zuvo, ["zuvo-agent://ignored", "extra"]).exited, 0);
  assert.equal(await app.desktop.spawn(zuvo, ["zuvo-agent://second"]).exited, 0);
  await eventually(
    "the event",
    async () => (await app.evaluate(() => document.title)) === "Zuvo AI|zuvo-agent://second",
  );
});

journey("a window closed on a dark page opens dark again, before its page has drawn", async (app) => {
  await app.start();
  await signIn(app);
  await app.click("Account menu");
  await app.click("Dark mode");
  await app.stop();
  // Seen as soon as the window is there: the page draws its first frame a moment later.
  const launched = app.desktop.spawn(zuvo);
  const window = await eventually("the window", () => app.desktop.windowTitled("^Zuvo AI$"));
  const lightness = await app.desktop.lightnessInTheMiddle(await app.desktop.windowBox(window));
  assert.ok(lightness < 0.5, `lightness ${lightness}`);
  await launched.stop();
});

journey("the folder dialog opens inside the window, untitled and in the page's theme", async (app) => {
  await app.start();
  await signIn(app);
  await app.click("Account menu");
  await app.click("Dark mode");
  await app.press("Escape");
  const main = await app.desktop.windowBox(await app.desktop.windowTitled("^Zuvo AI$"));
  const picked = app.invoke("workspace_pick_folder");
  const dialog = await eventually("a folder dialog", () => app.desktop.fileDialog());
  const box = await app.desktop.windowBox(dialog);
  // Without a title of its own, the dialog is named for the application that asks.
  assert.equal(await app.desktop.run("xdotool", "getwindowname", dialog), "Zuvo AI");
  assert.ok(box.width < main.width && box.height < main.height, JSON.stringify({ box, main }));
  assert.ok(box.x >= main.x && box.y >= main.y, JSON.stringify({ box, main }));
  assert.ok(box.x + box.width <= main.x + main.width && box.y + box.height <= main.y + main.height);
  // A dark dialog: the middle of its file list is drawn darker than mid-grey, and no light frame of the
  // system's is drawn around it, such as a title bar above it or a strip below it.
  const lightness = await app.desktop.lightnessInTheMiddle(box);
  assert.ok(lightness < 0.5, `lightness ${lightness}`);
  for (const [side, y] of [
    ["above", box.y - 8],
    ["below", box.y + box.height],
  ] as const) {
    const edge = await app.desktop.lightestRowOf({ x: box.x, y, width: box.width, height: 8 });
    assert.ok(edge < 0.5, `lightness ${edge} ${side} the dialog`);
  }
  await app.desktop.run("xdotool", "windowactivate", "--sync", dialog, "key", "Escape");
  assert.equal(await picked, null);
});

journey("the window's commands work, and closing it ends the process", async (app) => {
  await app.start();
  await app.invoke("window_toggle_maximize");
  await eventually("a maximized window", () => app.invoke("window_is_maximized"));

  const folder = path.dirname(app.desktop.write("some project/README.md", ""));
  const picked = app.invoke("workspace_pick_folder");
  await app.desktop.chooseInFileDialog(folder);
  assert.equal(await picked, folder);

  await app.evaluate(() => void setTimeout(() => window.__ZUVO__!.invoke("window_close"), 100));
  assert.equal(await app.process.exited, 0);
});

journey(
  "a folder typed key by key with a closing slash is the folder chosen, not the one inside it",
  async (app) => {
    await app.start();
    // A new repository: its only folder is .git, the one name that the dialog could complete the path to.
    const folder = path.dirname(app.desktop.write("fresh/README.md", ""));
    await app.desktop.run("git", "init", "--quiet", folder);
    const picked = app.invoke("workspace_pick_folder");
    const dialog = await eventually("a folder dialog", () => app.desktop.fileDialog());
    await app.desktop.run("xdotool", "windowactivate", "--sync", dialog, "key", "ctrl+l", "ctrl+a");
    await app.desktop.run("xdotool", "type", "--delay", "50", `${folder}/`);
    // Long enough for the dialog to have read the folder and offered what fits.
    await app.desktop.run("xdotool", "sleep", "1", "key", "Return");
    assert.equal(await picked, folder);
  },
);

journey("closing mid-run hides the window, and the next launch shows the same run", async (app) => {
  const { vendor } = await startInProject(app, {});
  const { promise: until, resolve: finish } = Promise.withResolvers<void>();
  vendor.will({ ...say("Half way. "), ...call("list_dir", { path: "." }), until }, say("All the way."));
  await send(app, "Go");
  await app.see("Half way.");

  await app.invoke("window_close");
  await eventually("the window to hide", async () => !(await app.desktop.windowTitled("^Zuvo AI$")));
  finish();
  await vendor.request(1);

  assert.equal(await app.desktop.spawn(zuvo, []).exited, 0);
  await eventually("the window", () => app.desktop.windowTitled("^Zuvo AI$"));
  await app.see("All the way.");
});

journey("a process that outlives the closed window is announced when the window comes back", async (app) => {
  const { vendor } = await startInProject(app, {});
  vendor.will(call("process_start", { command: "sleep 600", name: "nap" }), say("It is running."));
  await send(app, "Start it");
  await app.see("It is running.");

  await app.invoke("window_close");
  await eventually("the window to hide", async () => !(await app.desktop.windowTitled("^Zuvo AI$")));
  assert.equal(await app.desktop.spawn(zuvo, []).exited, 0);
  await eventually("the window", () => app.desktop.windowTitled("^Zuvo AI$"));
  await app.click(/^Background tasks/);
  await app.see(/1 agent process kept running while the window was closed/);
});

journey("when the page's process dies, the page loads again and the run goes on", async (app) => {
  const { vendor } = await startInProject(app, {});
  const { promise: until, resolve: finish } = Promise.withResolvers<void>();
  vendor.will({ ...call("write_file", { path: "after.txt", content: "still here" }), until });
  await send(app, "Go");
  await vendor.request(0);

  await app.killPage();
  finish();
  await eventually("the run's file", () => app.desktop.read("orchard/after.txt") === "still here");
});

journey(
  "a page loaded again in the chat area after its process died keeps the project for Code",
  async (app) => {
    await startInProject(app, {});
    await send(app, "Remember me");
    await app.see("Remember me");
    await app.click({ name: "Chat", within: "header" });
    const area = async () =>
      (await app.invoke<{ app?: { lastArea?: string } }>("settings_get")).app?.lastArea;
    // The page comes back where it was, in the chat area.
    await eventually("the chat area to be remembered", async () => (await area()) === "chat");
    await app.killPage();
    await app.see("The page stopped unexpectedly and was loaded again");
    await app.click({ name: "Code", within: "header" });
    await app.see("Remember me");
    await app.seeNo("No project open — Zuvo can't read or change files.");
  },
);

journey(
  "after the page's process dies, the window says so and shows the run and the terminal as they were",
  async (app) => {
    const { vendor, root } = await startInProject(app, {});
    await app.click("Terminal");
    await app.click(TERMINAL);
    await app.type("expr 6000 + 789 | tee sum.out");
    await app.press("Enter");
    await eventually("the sum", () => readIn(root, "sum.out") === "6789\n");
    vendor.will(
      call("process_start", {
        command: "echo agent says $((6 * 7)); read reply; echo $reply > reply.out",
        name: "nap",
        terminal_tab: true,
      }),
      say("The tab is open."),
    );
    await send(app, "Open me a tab");
    await app.see("The tab is open.");
    await eventually("the agent's tab", async () => (await terminalText(app)).includes("agent says 42"));
    await askForANote(app, vendor, "Leave me a note");
    // Before the page has saved its conversations of its own accord.
    await vendor.request(2);

    await app.killPage();
    await app.see("The page stopped unexpectedly and was loaded again");
    await app.see("Your conversations, runs and terminals carried on.");
    await app.see(NOTE_PREAMBLE);
    await app.see("Approval required");
    // Both tabs are back, the agent's still the one in view.
    await eventually("the agent's tab", async () => (await terminalText(app)).includes("agent says 42"));
    assert.equal((await app.invoke<unknown[]>("terminal_list")).length, 2);
    await app.click(TERMINAL);
    await app.type("thanks");
    await app.press("Enter");
    await eventually("the reply", () => readIn(root, "reply.out") === "thanks\n");
    await app.click({ name: "Terminal", within: "[aria-label=Terminals]" });
    await eventually("the sum in the terminal", async () => (await terminalText(app)).includes("6789"));
    await app.click(TERMINAL);
    await app.type("expr 40 + 2 > answer.out");
    await app.press("Enter");
    await eventually("the answer", () => readIn(root, "answer.out") === "42\n");
    await app.click("Apply once");
    await app.see("It is written.");
    assert.equal(app.desktop.read("orchard/note.txt"), "hi");

    const processes = descendants(app.process.process.pid!);
    app.onEnd(() => endLeftOver(processes));
    const names = processes.map(({ name }) => name);
    assert.ok(
      ["WebKitWebProces", "bash"].every((name) => names.includes(name)),
      names.join(),
    );
    await app.evaluate(() => void setTimeout(() => window.__ZUVO__!.invoke("window_close"), 100));
    assert.equal(await app.process.exited, 0);
    await allEnd(processes);
  },
);

journey(
  "a data folder that another process uses is left alone, and no window comes and goes",
  async (app) => {
    const lock = app.desktop.write(".local/share/com.zuvo.agent/zuvo-agent.db.lock", "");
    await app.desktop.spawn("flock", [lock, "-c", "echo held; sleep infinity"]).nextLine();
    const second = app.desktop.spawn(zuvo);
    let ended = false;
    void second.exited.then(() => (ended = true));
    const shown = new Set<string>();
    while (!ended) {
      const window = await app.desktop.windowTitled("^Zuvo AI$");
      if (window) shown.add(window);
    }
    assert.equal(await second.exited, 1);
    assert.match(second.errors, /^fatal: another Zuvo process is using this data folder/m);
    assert.deepEqual([...shown], []);
  },
);

journey("what the page stores as it closes survives a restart, but not a reset", async (app) => {
  const stored = () => app.evaluate(() => localStorage.getItem("kept"));
  await app.start();
  await app.evaluate(() => addEventListener("pagehide", () => localStorage.setItem("kept", "yes")));
  await app.restart();
  assert.equal(await stored(), "yes");

  app.desktop.write(".local/share/com.zuvo.agent/reset-app-data", "");
  await app.restart();
  assert.equal(await stored(), null);
});

journey("without a display it says so and fails", async (app) => {
  const launch = app.desktop.spawn(zuvo, [], { DISPLAY: "" });
  assert.equal(await launch.exited, 1);
  await eventually("the reason", () =>
    launch.errors.includes("Zuvo AI failed to start: there is no display"),
  );
});

journey("the fonts that documents embed are served with their readme and licence", async (app) => {
  await app.start();
  const served = await app.evaluate(async () => {
    const read = async (address: string) => {
      const response = await fetch(address);
      return [response.headers.get("Content-Type"), (await response.text()).length > 0];
    };
    return Promise.all(
      ["/fonts/README.txt", "/fonts/OFL.txt", "/fonts/noto-serif-greek-700-italic.woff"].map(read),
    );
  });
  assert.deepEqual(served, [
    ["text/plain", true],
    ["text/plain", true],
    ["font/woff", true],
  ]);
  const licence = await app.evaluate(() => fetch("/fonts/OFL.txt").then((response) => response.text()));
  assert.match(licence, /SIL OPEN FONT LICENSE Version 1\.1/);
});

journey("a fault in the application's process is named on standard error", async (app) => {
  await app.start();
  app.process.process.kill("SIGSEGV");
  assert.equal(await app.process.exited, null);
  const line =
    /zuvo: crashed with SIGSEGV \(invalid memory access\), instruction 0x[0-9a-f]+, sent by process \d+\n/;
  await eventually("the line on standard error", () => line.test(app.process.errors));
});

journey("nothing that the application started outlives a kill of its process", async (app) => {
  const server = path.join(
    ROOT,
    "third_party/node_modules/@modelcontextprotocol/server-everything/dist/index.js",
  );
  const { vendor } = await startInProject(app, {});
  const config = {
    name: "everything",
    transport: "stdio",
    scope: "user",
    command: process.execPath,
    args: [server],
  };
  const { id } = await app.invoke<{ id: string }>("mcp_server_save", { config });
  await app.invoke("mcp_server_set_trust", { id, decision: "ask_each" });
  // What ignores a hang-up does not end with the terminal that the application's death closes.
  vendor.will(
    call("process_start", { command: "nohup sleep 600", name: "nap" }),
    call("mcp__everything__echo", { message: "pears" }),
  );
  await send(app, "Nap, then ask the server");
  // The run waits with its tool server started.
  await app.see("External tool");
  await app.click("Terminal");
  await app.click(TERMINAL);
  await app.type("nohup sleep 700");
  await app.press("Enter");

  const sleepers = () => descendants(app.process.process.pid!).filter(({ name }) => name === "sleep");
  await eventually("the agent's sleep and the shell's", () => sleepers().length === 2);
  const processes = descendants(app.process.process.pid!);
  app.onEnd(() => endLeftOver(processes));
  const names = processes.map(({ name }) => name);
  for (const started of ["WebKitWebProces", "WebKitNetworkPr", "bash", "node"])
    assert.ok(names.includes(started), `${started} in ${names.join()}`);
  app.process.process.kill("SIGKILL");
  assert.equal(await app.process.exited, null);
  await allEnd(processes);
});
