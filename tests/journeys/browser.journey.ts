import assert from "node:assert/strict";
import fs from "node:fs";
import { type App, journey } from "./harness/app.ts";
import { eventually } from "./harness/eventually.ts";
import { serve } from "./harness/serve.ts";
import { send, startInProject } from "./harness/user.ts";
import { call, say } from "./harness/vendor.ts";

const PASSWORD = "correct-horse";

const PAGES: Record<string, string> = {
  "/": `<title>Orchard</title><meta charset="utf-8"><body style="background: rgb(0, 128, 255)">
    <input aria-label="Name"><br><input type="password" value="${PASSWORD}"><br>
    <button onclick="greeting.textContent = 'Hello, ' + document.querySelector('input').value">Greet</button>
    <a href="/other" target="_blank">Pop up</a> <a href="/archive">Download</a> <a href="file:///etc/passwd">File</a>
    <button onclick="for (;;);">Hang</button>
    <p id="greeting"></p><p id="bridge"></p><iframe src="/other" hidden></iframe>
    <form action="/sent"><input name="requestSubmit" aria-label="Note"></form>
    <script>
      console.error(10n);
      bridge.textContent = "Bridge: " + typeof __ZUVO__ + " " + typeof window.webkit?.messageHandlers?.zuvo;
      const report = () => navigator.sendBeacon("/view", JSON.stringify([document.visibilityState, innerWidth]));
      addEventListener("resize", report);
      addEventListener("visibilitychange", report);
      report();
      fetch("/missing?key=1");
      throw new Error("Broken at load");
    </script>`,
  "/other": "<title>Other</title>Another page",
};

type Step = [tool: string, args: object];

interface Panel {
  tabs: { id: string; url: string; title: string; loading: boolean }[];
}

/** Serves the pages. `view` is what the first of them last said of itself. */
async function serveSite(app: App) {
  const view = { state: "", width: 0 };
  const origin = await serve(app, ({ url = "" }, body, response) => {
    if (url === "/view") [view.state, view.width] = JSON.parse(body);
    if (url === "/archive")
      return response.setHeader("Content-Disposition", "attachment; filename=a.zip").end("PK");
    response.writeHead(PAGES[url] ? 200 : 404, { "Content-Type": "text/html" }).end(PAGES[url]);
  });
  return { origin, view };
}

/** Starts a run that goes on for as long as it is given tool calls. `use` answers a call's result as text. */
async function startAgent(app: App) {
  const site = await serveSite(app);
  const { vendor } = await startInProject(app, { "README.md": "Orchard" });
  await app.invoke("browser_set_allowed_sites", { sites: [site.origin] });

  async function use(...steps: Step[]): Promise<string[]> {
    const last = vendor.requests.length + steps.length;
    vendor.will(...steps.map(([tool, args]) => call(`browser_${tool}`, args)), say(`Finished ${last}.`));
    await send(app, "Try the page");
    await app.see(`Finished ${last}.`);
    const messages: { role: string; content: string }[] = JSON.parse(await vendor.request(last)).messages;
    const results = messages.filter(({ role }) => role === "tool").map(({ content }) => content);
    return results.slice(-steps.length);
  }
  return { ...site, vendor, use };
}

const tabsOf = async (app: App) => (await app.invoke<Panel>("browser_state")).tabs;

/** Checks that the next screenshot to reach the interface shows the page's colour, and gives its size. */
async function nextScreenshotSize(app: App, take: () => Promise<unknown>): Promise<number[]> {
  await app.evaluate(() => {
    window.__ZUVO__!.listen("agent://app", (event) => {
      const picture = JSON.stringify(event).match(/data:image\/jpeg;base64,[^"\\]+/);
      if (picture) document.body.dataset.picture = picture[0];
    });
  });
  await take();
  const [width, height, ...colour] = await app.evaluate(async () => {
    const image = Object.assign(new Image(), { src: document.body.dataset.picture });
    await image.decode();
    const canvas = document.createElement("canvas").getContext("2d")!;
    canvas.drawImage(image, 4 - image.width, 4 - image.height);
    return [image.width, image.height, ...canvas.getImageData(0, 0, 1, 1).data];
  });
  [0, 128, 255].forEach((channel, index) => assert.ok(Math.abs(colour[index] - channel) < 8, `${colour}`));
  return [width, height];
}

journey(
  "the agent reads, fills in, diagnoses and pictures a page, and never sees a password",
  async (app) => {
    const { origin, vendor, use } = await startAgent(app);
    const [opened, read, , refused, , greeted, diagnosed, again] = await use(
      ["open", { url: origin }],
      ["read", {}],
      ["act", { action: "type", ref: "e1", text: "Ada" }],
      ["act", { action: "type", ref: "e2", text: "guess" }],
      ["act", { action: "click", ref: "e3" }],
      ["read", {}],
      ["diagnose", {}],
      ["diagnose", {}],
    );
    assert.deepEqual(JSON.parse(opened), { tab: "t1", url: `${origin}/`, title: "Orchard" });
    assert.match(read, /Bridge: undefined undefined/);
    assert.match(refused, /Refusing to type into a password or card field\./);
    assert.match(greeted, /Hello, Ada/);
    assert.deepEqual(
      JSON.parse(diagnosed).events.map(({ message }: { message: string }) => message),
      ["10", "Error: Broken at load", "404 /missing"],
    );
    assert.match(again, /No console errors captured\./);
    assert.ok(!vendor.requests.join().includes(PASSWORD));

    const [width, height] = await nextScreenshotSize(app, () => use(["screenshot", {}]));
    assert.ok(width > 300 && width <= 960 && height > 300 && height <= 640, `${width}x${height}`);

    // The form's field named "requestSubmit" hides the form's own method of that name.
    await use(["act", { action: "press", ref: "e8", key: "Enter" }]);
    await eventually("the form to be sent", async () =>
      (await tabsOf(app))[0].url.endsWith("/sent?requestSubmit="),
    );
  },
);

journey(
  "a page shows in its own conversation only, follows the panel and gives way to dialogs",
  async (app) => {
    const { origin, view, use } = await startAgent(app);
    const becomes = (state: string) => eventually(`the page to be ${state}`, () => view.state === state);
    const fillsPanel = () =>
      eventually("the page to fill the panel", async () => {
        const width = await app.evaluate(() => document.querySelector(".browser-page")!.clientWidth);
        return Math.abs(view.width - width) <= 1 && width;
      });

    await use(["open", { url: origin }]);
    await app.find({ name: "Orchard", css: "[role=tab]" });
    await becomes("visible");
    const narrow = await fillsPanel();
    await app.evaluate(() =>
      document.querySelector<HTMLElement>("[aria-label='Resize the tools column']")!.focus(),
    );
    await app.press("ArrowLeft");
    await eventually("the page to grow", async () => (await fillsPanel()) > narrow);

    await app.press("Control+k");
    await app.see("Change type");
    await becomes("hidden");
    await app.press("Escape");
    await becomes("visible");

    await app.click("New Agent Chat");
    await becomes("hidden");
    await app.click("Browser");
    await app.see("Enter an address above to open a page.");
    await app.fill("Address", "file:///etc/passwd");
    await app.press("Enter");
    await app.see("Only web addresses (http or https) can be opened here.");
    await app.fill("Address", `${origin}/other`);
    await app.press("Enter");
    await app.find({ name: "Other", css: "[role=tab]" });
    assert.equal(await app.count("Close tab"), 1);
    assert.equal(view.state, "hidden");

    await app.click("Close tab");
    await app.click({ text: "Try the page" });
    await becomes("visible");
    await app.press("Control+,");
    await becomes("hidden");
    await app.see("Browser use");
    await app.press("Escape");
    await becomes("visible");
  },
);

journey(
  "a new tab takes the address typed at once, eight tabs stay in reach, and a blank one is dark in the dark theme",
  async (app) => {
    const { origin } = await serveSite(app);
    await startInProject(app, { "README.md": "Orchard" });
    await app.resizeWindow(1280, 800);
    await app.clickOnScreen("Account menu");
    await app.clickOnScreen("Dark mode");
    await app.pressOnKeyboard("Escape");
    await app.clickOnScreen({ name: "Browser", within: "[aria-label=Tools]" });
    for (let tab = 1; tab <= 8; tab++) {
      await app.clickOnScreen("New tab");
      await app.typeOnKeyboard(`${origin}/other?${tab}`);
      await app.pressOnKeyboard("Return");
      await eventually(
        `tab ${tab}`,
        async () => (await tabsOf(app)).at(-1)?.url === `${origin}/other?${tab}`,
      );
      assert.equal((await tabsOf(app)).length, tab);
    }
    // Each tab lies whole inside the strip, clear of the buttons beside it.
    const outside = () =>
      app.evaluate(() => {
        const strip = document.querySelector(".browser-pane .tab-strip")!.getBoundingClientRect();
        return [...document.querySelectorAll(".browser-pane .tab-strip > div")]
          .map((tab) => tab.getBoundingClientRect())
          .map((tab) => (tab.left < strip.left - 0.5 ? -1 : tab.right > strip.right + 0.5 ? 1 : 0));
      });
    assert.deepEqual(await outside(), [0, 0, 0, 0, 0, 0, 0, 0]);
    // A small window has no room for all of them: the one in front shows, and a wheel brings the first back.
    await app.resizeWindow(900, 600);
    await eventually("the tab in front in sight, the first out of it", async () => {
      const places = await outside();
      return places.at(-1) === 0 && places[0] === -1;
    });
    const strip = await app.pointOnScreen({ css: ".browser-pane .tab-strip" });
    await app.desktop.run("xdotool", "mousemove", `${strip.x}`, `${strip.y}`, "click", "--repeat", "5", "4");
    await eventually("the first tab in sight", async () => (await outside())[0] === 0);
    await app.resizeWindow(1280, 800);

    await app.clickOnScreen("Close tab");
    await app.clickOnScreen("New tab");
    await app.find({ name: "New tab", css: "[role=tab]" });
    await app.see("Enter an address above to open a page.");
    await app.evaluate(
      () => new Promise((frame) => requestAnimationFrame(() => requestAnimationFrame(frame))),
    );
    const page = await app.pointOnScreen({ css: ".browser-page" });
    const lightness = await app.desktop.lightnessInTheMiddle({ ...page, width: 0, height: 0 });
    assert.ok(lightness < 0.3, `lightness ${lightness}`);
  },
);

journey("the agent can use a tab that has never been in sight", async (app) => {
  const { origin, view, use } = await startAgent(app);
  await app.invoke("browser_open", { url: origin });
  assert.deepEqual(await nextScreenshotSize(app, () => use(["screenshot", {}])), [960, 640]);
  assert.equal(view.state, "hidden");

  await app.invoke("browser_open", { url: `${origin}/other` });
  const steps = await use(
    ...["wait", "back", "forward", "reload"].map((action): Step => ["act", { action }]),
  );
  assert.deepEqual(
    steps.map((step) => JSON.parse(step).title),
    ["Other", "Orchard", "Other", "Other"],
  );
});

journey("a pop-up becomes a tab, and a page reaches no file and downloads none", async (app) => {
  const { origin, use } = await startAgent(app);
  const click = (ref: string): Step => ["act", { action: "click", ref }];
  await use(["open", { url: origin }], ["read", {}], click("e5"), click("e6"), click("e4"));
  await app.find({ name: "Other", css: "[role=tab]" });
  assert.deepEqual(
    (await tabsOf(app)).map(({ url }) => url),
    [`${origin}/`, `${origin}/other`],
  );
  const files = fs.readdirSync(app.desktop.home, { recursive: true });
  assert.deepEqual(
    files.filter((file) => file.includes("a.zip")),
    [],
  );

  for (let open = 2; open < 8; open += 1) await app.invoke("browser_open", { newTab: true });
  await app.click("New tab");
  await app.see("At most 8 tabs can be open. Close one first.");
  await assert.rejects(app.invoke("browser_go", { id: "t1", step: "up" }), { message: '"Unknown step."' });
});

journey("the user picks an element of a page, and it is handed out once", async (app) => {
  const { origin, view } = await serveSite(app);
  await startInProject(app, { "README.md": "Orchard" });
  await app.invoke("browser_set_bounds", {
    bounds: { x: 400, y: 200, width: 400, height: 300 },
    visible: true,
  });
  await app.invoke("browser_open", { url: origin });
  await eventually("the page", () => view.state === "visible" && view.width === 400);
  const select = (mode: string) =>
    app.invoke<{ elements: { selector: string; text: string }[] } | null>("browser_select", {
      id: "t1",
      mode,
    });

  assert.equal(await select("element"), null);
  const window = await app.desktop.windowTitled("^Zuvo AI$");
  await app.desktop.run("xdotool", "mousemove", "--window", window, "460", "222", "click", "1");
  const { elements } = await eventually("the pick", () => select("poll"));
  assert.deepEqual([elements[0].selector, elements[0].text], ["html > body > input:nth-of-type(1)", ""]);
  assert.equal(await select("poll"), null);
});

journey("a page that hangs or crashes fails the call, and can be opened again", async (app) => {
  const { origin, use } = await startAgent(app);
  const [, , hung, , revived] = await use(
    ["open", { url: origin }],
    ["read", {}],
    ["act", { action: "click", ref: "e7" }],
    ["open", { url: origin }],
    ["read", {}],
  );
  assert.match(hung, /The page did not respond\./);
  assert.match(revived, /Greet/);

  const newest = await app.desktop.run(
    "pgrep",
    "--newest",
    "--parent",
    `${app.process.process.pid}`,
    "WebKitWebProc",
  );
  process.kill(Number(newest), "SIGKILL");
  const [crashed, , restored] = await use(["read", {}], ["open", { url: origin }], ["read", { tab: "t1" }]);
  assert.match(crashed, /The page closed before it answered\./);
  assert.match(restored, /Greet/);
  assert.equal(await app.stop(), 0);
});
