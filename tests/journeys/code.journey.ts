import assert from "node:assert/strict";
import { type App, journey } from "./harness/app.ts";
import { eventually } from "./harness/eventually.ts";
import {
  askForANote,
  chooseMode,
  NOTE_PREAMBLE,
  send,
  sendInManual,
  startInProject,
} from "./harness/user.ts";
import { call, lastMessage, type Reply, say, type Vendor } from "./harness/vendor.ts";

const never = new Promise(() => {});

/** Of each request after the first, which of the words the latest message names last: the order they were sent. */
const askedInTurn = (vendor: Vendor, words: RegExp) =>
  vendor.requests.slice(1).map((request) => lastMessage(request).match(words)?.at(-1));

const SMALLEST_PDF = `%PDF-1.4
1 0 obj <</Type/Catalog/Pages 2 0 R>> endobj
2 0 obj <</Type/Pages/Kids[3 0 R]/Count 1>> endobj
3 0 obj <</Type/Page/Parent 2 0 R/MediaBox[0 0 200 100]/Contents 4 0 R
  /Resources<</Font<</F<</Type/Font/Subtype/Type1/BaseFont/Helvetica>>>>>>>> endobj
4 0 obj <</Length 43>> stream
BT /F 12 Tf 10 50 Td (Pick in autumn) Tj ET
endstream endobj
trailer <</Root 1 0 R>>`;

/** One red pixel. */
const TINY_PNG =
  "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8DwHwAFBQIAX8jx0gAAAABJRU5ErkJggg==";

journey("allow an edit, deny a command, answer a question, then rewind", async (app) => {
  const original = "one\r\ntwo\r\n";
  const { vendor } = await startInProject(app, { "a.txt": original, "build/kept": "" });
  const options = [{ label: "Carry on" }, { label: "Leave it" }];
  await sendInManual(
    app,
    vendor,
    "Tidy up",
    call("read_file", { path: "a.txt" }),
    call("edit_file", { path: "a.txt", oldString: "two", newString: "three" }),
    call("run_command", { command: "rm -r build" }),
    call("ask_user", { questions: [{ header: "Next", question: "What now?", options }] }),
    say("Left as it is."),
  );
  await app.click("Apply once");
  await app.see("rm -r build");
  await app.click("Deny");
  await app.click(/Leave it/);
  await app.press("Enter");
  await app.see("Left as it is.");
  assert.match(lastMessage(vendor.requests[4]), /Leave it/);
  assert.equal(app.desktop.read("orchard/build/kept"), "");
  assert.equal(app.desktop.read("orchard/a.txt"), "one\r\nthree\r\n");

  await app.click(/^Rewind files/);
  await app.click("Rewind");
  await app.see("Files rewound");
  assert.equal(app.desktop.read("orchard/a.txt"), original);
});

journey("a reload with an approval pending loses and doubles nothing", async (app) => {
  const { vendor } = await startInProject(app, {});
  await askForANote(app, vendor, "Leave me something");
  await app.see("Approval required");

  await app.reload();
  await app.click("Apply once");
  await app.see("It is written.");
  // After the reload, what the reply said before it may be shown only after what goes on live.
  await app.see(NOTE_PREAMBLE);
  assert.equal((await app.text()).split(NOTE_PREAMBLE).length, 2);
  assert.equal(app.desktop.read("orchard/note.txt"), "hi");
});

journey("a reordered queue stays paused through a stop and a restart, then sends in order", async (app) => {
  const { vendor } = await startInProject(app, {});
  vendor.will(
    { ...say("Working. "), until: never },
    say("First done."),
    say("Second done."),
    say("Third done."),
  );
  await send(app, "Begin");
  await app.see("Working.");
  for (const fruit of ["apples", "pears", "plums"]) await send(app, fruit);
  await app.click(/^Reorder message 3/);
  await app.press("ArrowUp");
  await app.click("Stop run");
  await app.see("3 queued · paused");

  await app.restart();
  await app.click("Send next");
  await app.see("Third done.");
  assert.deepEqual(askedInTurn(vendor, /apples|pears|plums/g), ["apples", "plums", "pears"]);
});

journey(
  "a message sent while the queue is paused goes out at once, and the queue waits for Send next",
  async (app) => {
    const { vendor } = await startInProject(app, {});
    vendor.will({ ...say("Working. "), until: never }, say("Figs done."), say("Pears done."));
    await send(app, "Begin");
    await app.see("Working.");
    await send(app, "pears");
    await app.click("Stop run");
    await app.see("1 queued · paused");
    await send(app, "figs");
    await app.see("Figs done.");
    await app.see("1 queued · paused");
    await app.click("Send next");
    await app.see("Pears done.");
    assert.deepEqual(askedInTurn(vendor, /figs|pears/g), ["figs", "pears"]);
  },
);

journey("a message sent the moment a reply ends goes out after the one queued during it", async (app) => {
  const { vendor } = await startInProject(app, {});
  vendor.will(
    { text: `Working ${"on it ".repeat(8)}done.`, wordsPerSecond: 10 },
    say("Dos done."),
    say("Tres done."),
  );
  await send(app, "uno");
  await app.see("Working");
  await app.typeOnKeyboard("short dos");
  await app.pressOnKeyboard("Return");
  await app.see("1 queued · sends after this reply");
  // As soon as the reply has ended, and before the queue has sent its message.
  await app.find("Send prompt");
  await app.typeOnKeyboard("short tres");
  await app.pressOnKeyboard("Return");
  await app.see("Tres done.");
  assert.deepEqual(askedInTurn(vendor, /dos|tres/g), ["dos", "tres"]);
});

journey("a run stopped with Escape leaves the queued message to go out", async (app) => {
  const { vendor } = await startInProject(app, {});
  vendor.will({ ...say("Working. "), until: never }, say("Pears noted."));
  await send(app, "Begin");
  await app.see("Working.");
  await send(app, "pears");
  await app.see("1 queued · sends after this reply");
  await app.press("Escape");
  await app.see("Pears noted.");
  assert.match(lastMessage(vendor.requests[1]), /pears/);
});

journey(
  "keys typed after Escape on an approval card that took the focus land in the composer",
  async (app) => {
    const { vendor } = await startInProject(app, {});
    await sendInManual(app, vendor, "Build it", call("run_command", { command: "make" }));
    await eventually("the card to take the focus", () =>
      app.evaluate(() => document.activeElement?.closest("[aria-label='Approval required']") !== null),
    );
    await app.pressOnKeyboard("Escape");
    await app.see("Stopped.");
    await app.typeOnKeyboard("typed after escape");
    await eventually("the keys in the composer", async () =>
      (await app.evaluate(() => document.querySelector("[data-composer-input]")?.textContent))?.includes(
        "typed after escape",
      ),
    );
  },
);

journey("Escape on an approval or a question card stops the run while a drawer is open", async (app) => {
  const { vendor } = await startInProject(app, { "calc.py": "def add(a, b):\n    return a + b\n" });
  const options = [{ label: "Yes" }, { label: "No" }];
  await sendInManual(app, vendor, "Build it", call("run_command", { command: "make" }));
  await app.see("Approval required");
  await app.clickOnScreen("Source control");
  await app.find("Close source control");
  const drawerOpen = () =>
    app.evaluate(() => document.querySelector("aside[aria-label='Source control']") !== null);

  await app.clickOnScreen("Command to approve");
  await app.pressOnKeyboard("Escape");
  await app.see("Stopped.");
  await app.seeNo("Approval required");
  assert.equal(await drawerOpen(), true, "the card, not the drawer, takes the key");

  vendor.will(call("ask_user", { questions: [{ header: "Go", question: "Go on?", options }] }));
  await send(app, "Ask me");
  await app.clickOnScreen("Question from Zuvo", { x: 8, y: 8 });
  await app.pressOnKeyboard("Escape");
  await app.seeNo("Go on?");
  assert.equal((await app.text()).split("Stopped.").length, 3);
  assert.equal(await drawerOpen(), true);

  // The card shows the change as the back end made it from the file, and a click on its title gives it the key.
  vendor.will(call("edit_file", { path: "calc.py", oldString: "a + b", newString: "b + a" }));
  await send(app, "Swap them");
  await app.see("return b + a");
  await app.clickOnScreen({ text: "Approval required" });
  await app.pressOnKeyboard("Escape");
  await app.seeNo("Approval required");
  assert.equal((await app.text()).split("Stopped.").length, 4);
  assert.equal(await drawerOpen(), true);
  assert.equal(app.desktop.read("orchard/calc.py"), "def add(a, b):\n    return a + b\n");
});

journey("after compacting, the model gets the summary in place of the oldest messages", async (app) => {
  const { vendor } = await startInProject(app, {});
  for (let turn = 1; turn <= 7; turn++) {
    vendor.will({ ...say(`${"filler".repeat(400)} Answer ${turn}.`), promptTokens: turn * 17_000 });
    await send(app, `Question ${turn}.`);
    await app.see(`Answer ${turn}.`);
    await app.find("Send prompt");
  }
  vendor.will(say("The gist of it."), say("Going on."));
  await send(app, "/compact");
  await app.see("Older messages summarised");
  await send(app, "Go on");
  await app.see("Going on.");
  const request = vendor.requests.at(-1)!;
  assert.match(request, /The gist of it\.[^]*Answer 7\./);
  assert.doesNotMatch(request, /Answer 1\./);
});

journey("a server that the agent starts shows its output and port, and can be stopped", async (app) => {
  const server = "echo $$ > pid; echo Listening on http://localhost:4173; exec sleep 600";
  const { vendor } = await startInProject(app, { "serve.sh": server });
  const command = "sh serve.sh --host 127.0.0.1 --port 4173 --strict-port --open-browser never";
  vendor.will(call("process_start", { command, name: "site" }), say("It is running."));
  await send(app, "Start the site");
  await app.see("It is running.");
  await app.see(/:4173/);

  // The card opens the server's row in the dock, and does so again when the row was folded a moment before.
  const row = { css: ".task button[aria-expanded=true]", name: /^(site|sh serve)/ };
  await app.click(/View in Background tasks/);
  await app.click(row);
  await app.click(/View in Background tasks/);
  await app.see("Open localhost:4173");
  // However long the command, the row's head keeps its time in sight.
  await eventually("the time in the row's head", () =>
    app.evaluate(() => {
      const head = document.querySelector(".task header button")!;
      const texts = document.createTreeWalker(head, NodeFilter.SHOW_TEXT);
      for (let node = texts.nextNode(); node; node = texts.nextNode()) {
        const text = node.textContent ?? "";
        if (!/\d+s$/.test(text)) continue;
        const time = document.createRange();
        time.setStart(node, text.search(/\d+s$/));
        time.setEnd(node, text.length);
        const drawn = time.getBoundingClientRect();
        const box = node.parentElement!.getBoundingClientRect();
        return drawn.width > 0 && drawn.top >= box.top && drawn.bottom <= box.bottom + 1;
      }
      return false;
    }),
  );

  const pid = app.desktop.read("orchard/pid").trim();
  await app.click(/^Stop (site|sh serve)/);
  await eventually("the server to end", () =>
    app.desktop.run("ps", "-p", pid).then(
      () => false,
      () => true,
    ),
  );
});

// Starts a background agent whose survey ends when `finish` is called, and whose news the model answers with
// "So there are twelve."; `later` are the model's replies to the turns after the first.
async function startSurvey(app: App, ...later: Reply[]) {
  const { vendor } = await startInProject(app, {});
  const { promise: until, resolve: finish } = Promise.withResolvers<void>();
  vendor.when(/Background agent finished/, say("So there are twelve."));
  vendor.when(/Count the trees/, { ...say("Twelve trees."), until });
  const task = { description: "Survey", prompt: "Count the trees", subagent_type: "explore" };
  vendor.will(call("agent", { ...task, run_in_background: true }), say("It has begun."), ...later);
  await send(app, "How many are there?");
  await app.see("It has begun.");
  return { vendor, finish };
}

journey("a background agent's finish causes one follow-up", async (app) => {
  const { vendor, finish } = await startSurvey(app, say("Any time."));
  await app.find("Send prompt");
  // Its detail in the dock leads with the back button, and the agent's title follows it.
  await app.click(/^Background tasks/);
  await app.click(/^Open Survey/);
  await eventually("the title beside the back button", () =>
    app.evaluate(() => {
      const back = document.querySelector(".tasks [aria-label='Back to background tasks']");
      const title = document.querySelector(".tasks h2");
      if (!back || !title) return false;
      const [button, heading] = [back, title].map((element) => element.getBoundingClientRect());
      return button.width < 40 && heading.left >= button.right && heading.left - button.right < 12;
    }),
  );

  finish();
  await app.see("So there are twelve.");
  await send(app, "Thanks");
  await app.see("Any time.");
  assert.equal(vendor.requests.filter((request) => /Twelve trees/.test(lastMessage(request))).length, 1);
  // The window was in front all along, so the news came there and not as a desktop notification.
  assert.doesNotMatch(app.process.errors, /failed to show a notification/);
});

journey("a background agent ending behind a closed window gives a desktop notification", async (app) => {
  const { finish } = await startSurvey(app);

  await app.invoke("window_close");
  await eventually("the window to hide", async () => !(await app.desktop.windowTitled("^Zuvo AI$")));
  finish();
  // No notification server runs here, so the attempt shows as its failure.
  await eventually("a notification", async () =>
    app.process.errors.includes("failed to show a notification"),
  );
});

journey("the model gets a mention's full path, a PDF's text and a large picture made small", async (app) => {
  const { vendor } = await startInProject(app, { "deep/down/harvest.md": "" });
  await app.find("Message");
  await app.evaluate(async (pdf) => {
    const canvas = Object.assign(document.createElement("canvas"), { width: 4000, height: 3000 });
    canvas.getContext("2d")!.fillRect(0, 0, 2000, 3000);
    const picture = await new Promise<Blob | null>((resolve) => canvas.toBlob(resolve));
    const chosen = new DataTransfer();
    chosen.items.add(new File([picture!], "tree.png", { type: "image/png" }));
    chosen.items.add(new File([pdf], "rules.pdf", { type: "application/pdf" }));
    const input = document.querySelector<HTMLInputElement>("main input[type=file]")!;
    input.files = chosen.files;
    input.dispatchEvent(new Event("change", { bubbles: true }));
  }, SMALLEST_PDF);
  await app.see(/tree\.png[^]*rules\.pdf/);
  await app.fill("Message", "See @harv");
  await app.click({ css: "[role=option]", name: /harvest/ });
  await app.click("Send prompt");

  assert.match(lastMessage(await vendor.request(0)), /deep\/down\/harvest\.md/);
  assert.match(lastMessage(vendor.requests[0]), /Pick in autumn/);
  const [address] = /data:image\/jpeg;base64,[^"]+/.exec(vendor.requests[0]) ?? [""];
  const size = await app.evaluate(async (src) => {
    const image = Object.assign(new Image(), { src });
    await image.decode();
    return [image.width, image.height];
  }, address);
  assert.deepEqual(size, [512, 384]);
});

journey("what a model writes cannot run in the page", async (app) => {
  const { vendor } = await startInProject(app, {});
  vendor.will(
    say(
      [
        `<img src="x" onerror="document.title='taken'"><script>document.title='taken'</script>`,
        "[a link](javascript:document.title='taken')",
        "```mermaid\ngraph ???\n```",
        "The rest still shows.",
      ].join("\n\n"),
    ),
  );
  await send(app, "Show me");
  await app.see("The rest still shows.");
  const live = await app.evaluate(
    () => document.querySelectorAll("main script, main [onerror], main a[href^=javascript]").length,
  );
  assert.equal(live, 0);
});

journey("what is pasted, dropped or composed reaches the composer as meant", async (app) => {
  const { vendor } = await startInProject(app, {});
  vendor.will(say("Noted."));
  await app.click("Message");
  const text = await app.desktop.copy("Pick the ripe ones");
  await app.press("Control+v");
  const typed = () => app.evaluate(() => document.activeElement?.textContent);
  await eventually("the pasted text", async () => (await typed()) === "Pick the ripe ones");
  await text.stop();

  const picture = await app.desktop.copy(Buffer.from(TINY_PNG, "base64"), "image/png");
  await app.press("Control+v");
  await app.find("Preview image.png");
  await picture.stop();

  await app.dropFile(app.desktop.write("orchard-list.txt", "Apples and pears"), "Message");
  const attached = () => app.evaluate(() => document.querySelector("[aria-label=Attachments]")?.textContent);
  await eventually("the dropped file", async () => (await attached())?.includes("orchard-list.txt"));

  await app.click("Message");
  // No input method runs under the test display, so the page gets the events that one would cause. WebKit
  // sends the Enter that confirms a word after the composition has ended.
  const textChanged = await app.evaluate(() => {
    const editor = document.activeElement!;
    const enter = (isComposing: boolean) =>
      editor.dispatchEvent(
        new KeyboardEvent("keydown", {
          key: "Enter",
          keyCode: 229,
          isComposing,
          bubbles: true,
          cancelable: true,
        }),
      );
    const before = editor.textContent;
    editor.dispatchEvent(new CompositionEvent("compositionstart", { bubbles: true, data: "" }));
    enter(true);
    editor.dispatchEvent(new CompositionEvent("compositionend", { bubbles: true, data: "" }));
    enter(false);
    return editor.textContent !== before;
  });
  assert.equal(textChanged, false);
  await app.press("Enter");
  await app.see("Noted.");
  assert.equal(vendor.requests.length, 1);
  assert.match(lastMessage(vendor.requests[0]), /Pick the ripe ones/);
  assert.match(vendor.requests[0], /Apples and pears/);
  assert.match(vendor.requests[0], /data:image\/(png|jpeg);base64,/);
});

journey(
  "in a small window the columns narrow to fit it and a card's head gives way in order",
  async (app) => {
    const { vendor } = await startInProject(app, { "README.md": "A small project.\n", "src/trees.ts": "" });
    await app.resizeWindow(900, 600);
    // Beside the sidebar, such a window has room for one column only.
    await app.click("Hide sidebar");
    await sendInManual(
      app,
      vendor,
      "Tidy up",
      call("edit_file", { path: "README.md", oldString: "small", newString: "tiny" }),
      call("run_command", { command: "rm -r src" }),
      say("Done, and src stays."),
    );
    await app.click("Apply once");
    await app.click("Deny");
    await app.see("Done, and src stays.");
    await app.click(/^Edited a file/);
    // The edit's chevron stands after its View diff, and folds the card like the rest of its head.
    const editCard = ".tool-card:has(.file-badge)";
    const editOpen = () =>
      app.evaluate((card) => document.querySelector<HTMLElement>(card)?.dataset.open, editCard);
    await eventually("the edit's card open", async () => (await editOpen()) === "true");
    await app.clickOnScreen({ css: ".tool-card > header > .step-chevron", within: editCard });
    await eventually("the edit's card folded by its chevron", async () => (await editOpen()) === "false");
    await app.clickOnScreen({ css: ".tool-card > header > .step-chevron", within: editCard });
    await eventually("the edit's card open again", async () => (await editOpen()) === "true");
    await app.click("View diff");
    await app.see(/@@/);
    // The lines added and removed show together or not at all: one alone would misstate the change.
    const countsTogether = () =>
      app.evaluate(() =>
        [...document.querySelectorAll(".step-figures")].every((figures) => {
          const line = figures.getBoundingClientRect().bottom - 0.5;
          const [plus, minus] = ["success", "danger"].map((tone) =>
            figures.querySelector(`[data-tone="${tone}"]`),
          );
          return (
            !plus ||
            !minus ||
            plus.getBoundingClientRect().top < line === minus.getBoundingClientRect().top < line
          );
        }),
      );
    assert.equal(await countsTogether(), true);
    await app.click("Source control");
    await app.see(/files? staged/);
    assert.equal(await countsTogether(), true);

    const shown = await app.evaluate(() => {
      const row = document.querySelector<HTMLElement>(".code-row")!;
      const columns = [...row.children].filter((column) => (column as HTMLElement).offsetWidth > 0);
      const conversation = document.querySelector<HTMLElement>(".code-main")!.offsetWidth;
      const whole = (element: Element | null | undefined) =>
        element ? element.scrollWidth <= element.clientWidth && element.clientWidth > 0 : undefined;
      const heads = [...document.querySelectorAll(".tool-card > header > .step-line")];
      return {
        fits: row.scrollWidth <= row.clientWidth,
        columns: columns.length,
        conversation,
        name: whole(heads.find((head) => head.querySelector(".file-badge"))?.querySelector("b")),
        verdict: whole(
          heads.find((head) => head.textContent?.includes("rm -r src"))?.querySelector("[data-verdict]"),
        ),
        // An aside is shown whole or moved to the hidden line, never cut.
        aside: [...document.querySelectorAll(".step-line > small.step-aside")].every((aside) => {
          const words = document.createRange();
          words.selectNodeContents(aside);
          const [box, room] = [words.getBoundingClientRect(), aside.getBoundingClientRect()];
          return box.top >= room.bottom - 0.5 || box.right <= room.right + 0.5;
        }),
        figures: heads.every((head) =>
          [...head.querySelectorAll(".step-figures > *")].every((figure) => {
            const box = figure.getBoundingClientRect();
            // A figure that did not fit sits on the hidden second line.
            const room = figure.parentElement!.getBoundingClientRect();
            return (
              box.top >= room.bottom - 0.5 || (box.left >= room.left - 0.5 && box.right <= room.right + 0.5)
            );
          }),
        ),
      };
    });
    assert.deepEqual(shown, {
      fits: true,
      columns: 3,
      conversation: 340,
      name: true,
      verdict: true,
      aside: true,
      figures: true,
    });
  },
);

/** Six exchanges of that many tokens each, after which a summary of them waits for `summarised`. */
async function fillContext(app: App, promptTokens: number) {
  const { vendor } = await startInProject(app, {});
  for (let turn = 1; turn <= 6; turn++) {
    vendor.will({ ...say(`Answer ${turn}.`), promptTokens });
    await send(app, `Question ${turn}`);
    await app.see(`Answer ${turn}.`);
  }
  let summarised = () => {};
  vendor.when(/conversation history to summarize/, {
    text: "The gist.",
    until: new Promise<void>((resolve) => (summarised = resolve)),
  });
  return { vendor, summarised: () => summarised() };
}

journey(
  "a message sent during a compaction waits in sight, and goes once the summary has come",
  async (app) => {
    const { vendor, summarised } = await fillContext(app, 150_000);
    await send(app, "/compact");
    await app.see("Summarising the older messages…");

    vendor.will(say("Answered after the summary."));
    await send(app, "Sent during the compaction");
    await app.see("1 queued · sends after this reply");
    await app.find({ text: "Sent during the compaction", within: "[aria-label='Queued messages']" });
    summarised();
    await app.see("Answered after the summary.");
    await app.seeNo("Summarising the older messages…");
    await app.seeNo("1 queued");
    assert.match(lastMessage(vendor.requests.at(-1)!), /Sent during the compaction/);
  },
);

journey("a message that waits for its compaction goes out in the mode chosen meanwhile", async (app) => {
  // More than any window holds, so that the next message is compacted for before it goes.
  const { vendor, summarised } = await fillContext(app, 250_000);
  vendor.will(call("run_command", { command: "echo hi" }), say("Left alone."));
  await send(app, "Greet me");
  await eventually("the summary asked for", () =>
    vendor.requests.some((request) => /conversation history to summarize/.test(request)),
  );
  await chooseMode(app, "Manual");
  summarised();
  await app.see("Approval required");
  await app.click("Deny");
  await app.see("Left alone.");
});
