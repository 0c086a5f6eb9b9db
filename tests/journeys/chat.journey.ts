import assert from "node:assert/strict";
import path from "node:path";
import { type App, journey } from "./harness/app.ts";
import { eventually } from "./harness/eventually.ts";
import { send, signIn } from "./harness/user.ts";
import { lastMessage, say, Vendor } from "./harness/vendor.ts";

const never = new Promise(() => {});
const toolCall = (name: string, args: object) =>
  "```tool_call\n" + JSON.stringify({ name, arguments: args }) + "\n```\n\n";

async function startInChat(app: App): Promise<Vendor> {
  const vendor = await Vendor.start(app);
  await app.start();
  await signIn(app);
  await app.click("Chat");
  await app.find(/^Model: gpt/);
  return vendor;
}

/** Waits until the gateway holds this text as the end of the only chat. */
async function stored(app: App, text: string): Promise<void> {
  await eventually(`"${text}" to be stored`, () =>
    app.evaluate(async (text) => {
      const { serviceUrl, invoke } = window.__ZUVO__!;
      const { access_token } = (await invoke("agent_auth_get_tokens", {})) as { access_token: string };
      const headers = { Authorization: `Bearer ${access_token}` };
      const read = async (route: string) => (await fetch(serviceUrl + route, { headers })).json();
      const { items } = await read("/conversations?variant=chat");
      const { messages } = await read(`/conversations/${items[0].id}/messages`);
      return messages.at(-1).content.includes(text);
    }, text),
  );
}

journey("a reply is stopped, its question edited, and the chat is the same after a restart", async (app) => {
  const vendor = await startInChat(app);
  vendor.will({ ...say("Apples are "), until: never }, say("Pears are green."));
  await send(app, "About apples");
  await app.see("Apples are");
  await app.click(/^Stop/);
  await app.click("Edit");
  await app.fill("Edit message", "About pears");
  await app.press("Enter");
  await stored(app, "Pears are green.");
  assert.deepEqual(vendor.requests[1].match(/About \w+s"/g), ['About pears"']);

  await app.restart();
  await app.click("Chat");
  await app.click(/^About (apples|pears)/);
  await app.see("Pears are green.");
  await app.seeNo("Apples are");
});

journey("a reply that a crash cut short can be made again", async (app) => {
  const vendor = await startInChat(app);
  vendor.will({ ...say("Plums are "), until: never }, say("Plums are blue."));
  await send(app, "About plums");
  await app.see("Plums are");
  await stored(app, "zuvo-turn-error");

  await app.restart("SIGKILL");
  await app.click("Chat");
  await app.click(/^About plums/);
  await app.click("Regenerate");
  await app.see("Plums are blue.");
});

journey("a link in a reply opens in the system's browser", async (app) => {
  const vendor = await startInChat(app);
  vendor.will(say("It is served at [the preview](http://localhost:8000)."));
  await send(app, "Where is it served?");
  await app.click("the preview");
  await eventually("the link", () => app.desktop.openedLinks().includes("http://localhost:8000"));
});

journey("a link in a reply that no program can open says so", async (app) => {
  const vendor = await startInChat(app);
  app.desktop.removeBrowser();
  vendor.will(say("It is served at [the preview](http://localhost:8000)."));
  await send(app, "Where is it served?");
  await app.click("the preview");
  await app.see("No program on this computer could open http://localhost:8000.");
});

journey("a tool call shows no markup, and its result reaches the model", async (app) => {
  const vendor = await startInChat(app);
  vendor.will(say(toolCall("web_search", { query: "late apple kinds" })), say("I cannot search here."));
  await send(app, "Which apples ripen late?");
  await app.see("I cannot search here.");
  assert.doesNotMatch(await app.text(), /tool_call/);
  assert.match(lastMessage(vendor.requests[1]), /needs the hosted Zuvo service/);
});

const REPORT = [
  "# Orchard report",
  "[[toc]]",
  "## Stock",
  ["| Tree | Count |", "|---|---|", ...Array.from({ length: 60 }, (_, row) => `| Apple ${row} | 12 |`)].join(
    "\n",
  ),
  "## Growth",
  "```mermaid\ngraph LR; Seed-->Tree\n```",
  '```chart\n{"type": "bar", "x": ["May", "June"], "series": [{"name": "Height", "values": [1, 2]}]}\n```',
].join("\n\n");

async function saveReport(app: App, vendor: Vendor, format: "pdf" | "docx"): Promise<void> {
  vendor.will(say(toolCall("generate_document", { title: "Orchard report", format }) + REPORT));
  await app.click("New chat");
  await app.seeNo("Orchard report");
  await send(app, `Make a ${format} report`);
  await app.find("Good response");
  await app.click(/^Download the/);
  await app.desktop.chooseInFileDialog(path.join(app.desktop.home, `report.${format}`));
  await app.find("Show in folder");
}

journey("a document's picture that only the hosted service can look up says so in its place", async (app) => {
  const vendor = await startInChat(app);
  const picture = '```image\n{"search": "Apple orchard in autumn", "caption": "Figure 1. The orchard"}\n```';
  const notes = toolCall("generate_document", { title: "Orchard notes", format: "canvas" });
  vendor.will(say(`${notes}# Orchard notes\n\nThe trees are old.\n\n${picture}`));
  await send(app, "Write notes on the orchard, with a picture");
  await app.see("Picture search needs the hosted Zuvo service, and this application is running without it.");
});

journey("a report is saved as PDF and Word files that other programs read", async (app) => {
  const vendor = await startInChat(app);
  await saveReport(app, vendor, "pdf");
  const pages = (await app.desktop.run("pdftotext", "-layout", "report.pdf", "-")).split("\f");
  const listedPage = Number(/Growth[ .]+(\d+)/.exec(pages[0])?.[1]);
  assert.ok(listedPage > 1);
  assert.match(pages[listedPage - 1], /^2 Growth$/m);
  await app.desktop.run("pdfimages", "report.pdf", "figure");
  const pixels = app.desktop.read("figure-000.ppm");
  assert.ok(pixels.split("\0").length < pixels.length / 20, "the diagram's boxes are not black");

  await saveReport(app, vendor, "docx");
  await app.desktop.run("python3", "-m", "zipfile", "-e", "report.docx", "word");
  assert.match(app.desktop.read("word/word/document.xml"), /Apple 59[^]*Growth[^]*<w:drawing[^]*<w:drawing/);
});

journey(
  "a project's instructions typed and not saved are still there after a visit elsewhere",
  async (app) => {
    await startInChat(app);
    await app.click("New project");
    await app.fill("Name", "Garden plan");
    await app.click({ name: "Create project", within: "[role=dialog]" });
    await app.clickOnScreen("Project instructions");
    await app.typeOnKeyboard("Answer in short lists.");
    // As a person does, leave once the words are seen in the field: a click sent while keys are still on their way
    // can reach the page before them.
    const typed = await app.find("Project instructions");
    await eventually(
      "the typed instructions in their field",
      async () =>
        (await app.evaluate((field) => (field as HTMLTextAreaElement).value, typed as unknown as Element)) ===
        "Answer in short lists.",
    );
    await app.find("Discard");
    await app.click("New chat");
    await app.seeNo("Project instructions");
    await app.click(/^Garden plan/);
    await app.clickOnScreen("Project instructions");
    const field = await app.find("Project instructions");
    assert.equal(
      await app.evaluate((field) => (field as HTMLTextAreaElement).value, field as unknown as Element),
      "Answer in short lists.",
    );
    await app.click("Save");
    await app.seeNo("Discard");
  },
);
