// The steps that most journeys begin with.
import fs from "node:fs";
import path from "node:path";
import type { App } from "./app.ts";
import { eventually } from "./eventually.ts";
import { call, type Reply, say, Vendor } from "./vendor.ts";

/** Presses "Approve" on the sign-in page at this address. */
export async function approveSignIn(address: string): Promise<void> {
  const page = await (await fetch(address)).text();
  const fields = [...page.matchAll(/name="(\w+)" value="([^"]*)"/g)].map(([, name, value]) => [name, value]);
  await fetch(address, { method: "POST", body: new URLSearchParams(fields) });
}

/** Presses "Approve" on the page that the application handed to the browser. */
async function approveInBrowser(app: App): Promise<void> {
  await approveSignIn(await eventually("the sign-in page", () => app.desktop.openedLinks().at(-1)));
}

export async function signIn(app: App): Promise<void> {
  await app.click("Continue in browser");
  await approveInBrowser(app);
  await app.seeNo("Approve this device in your browser");
}

/** A git repository under HOME with these files committed. Gives its path. */
export async function makeProject(app: App, files: Record<string, string>): Promise<string> {
  for (const [name, content] of Object.entries(files)) app.desktop.write(`orchard/${name}`, content);
  app.desktop.write(".gitconfig", "[user]\nname = Ada\nemail = ada@example.test\n");
  const root = path.join(app.desktop.home, "orchard");
  fs.mkdirSync(root, { recursive: true });
  for (const step of ["init -b main", "add .", "commit --allow-empty -m Start"])
    await app.desktop.run("git", "-C", root, ...step.split(" "));
  return root;
}

export async function openProject(app: App, root: string): Promise<void> {
  await app.click("Open project");
  await app.desktop.chooseInFileDialog(root);
  await app.click({ name: "Trust project", within: "dialog, [role=dialog]" });
  await app.seeNo("Trust project");
}

export async function send(app: App, message: string): Promise<void> {
  await app.fill("Message", message);
  await app.press("Enter");
}

export async function chooseMode(app: App, mode: "Auto" | "Manual" | "Plan" | "Ask"): Promise<void> {
  await app.click(/^Run mode/);
  await app.click(new RegExp(`^${mode}`));
}

/** Asks in Manual mode, so that each step of the scripted replies waits for an approval. */
export async function sendInManual(
  app: App,
  vendor: Vendor,
  message: string,
  ...replies: Reply[]
): Promise<void> {
  vendor.will(...replies);
  await chooseMode(app, "Manual");
  await send(app, message);
}

/** Asks in Manual mode for a note, which the scripted model writes to note.txt once the write is approved. */
export async function askForANote(app: App, vendor: Vendor, message: string): Promise<void> {
  await sendInManual(
    app,
    vendor,
    message,
    { ...say(NOTE_PREAMBLE), ...call("write_file", { path: "note.txt", content: "hi" }) },
    say("It is written."),
  );
}

export const NOTE_PREAMBLE = "I will write the note.";

/** Waits until the Ctrl+K search field holds this text. */
export async function searchHolds(app: App, text: string): Promise<void> {
  await eventually(`"${text}" in the search field`, () =>
    app.evaluate(
      (text) =>
        document.querySelector<HTMLInputElement>("[role=combobox][aria-label=Search]")?.value === text,
      text,
    ),
  );
}

/** Waits until the composer has the focus and holds this text, as what was typed after a panel closed. */
export async function composerHolds(app: App, text: string): Promise<void> {
  await eventually(`"${text}" in the composer`, () =>
    app.evaluate((text) => {
      const box = document.activeElement;
      if (!box?.matches("[aria-label=Message]")) return false;
      return (box instanceof HTMLTextAreaElement ? box.value : (box.textContent ?? "")).includes(text);
    }, text),
  );
}

/** Makes the page's canvases refuse WebGL, so that a terminal draws its rows as elements whose text can be read. */
export async function refuseWebGL(app: App): Promise<void> {
  await app.evaluate(() => {
    const { getContext } = HTMLCanvasElement.prototype;
    Object.assign(HTMLCanvasElement.prototype, {
      getContext(kind: string, options: object) {
        return kind.startsWith("webgl") ? null : getContext.call(this, kind, options);
      },
    });
  });
}

/** Starts the application and goes as far as a trusted project, with a scripted model. */
export async function startInProject(app: App, files: Record<string, string>) {
  const vendor = await Vendor.start(app);
  const root = await makeProject(app, files);
  await app.start();
  await signIn(app);
  await openProject(app, root);
  return { vendor, root };
}

/** Starts the application, signs in and chooses a project, through the X server, as far as the question whether to trust it. */
export async function startAtTrustQuestion(app: App, files: Record<string, string>) {
  const vendor = await Vendor.start(app);
  const root = await makeProject(app, files);
  await app.start();
  await signIn(app);
  await app.clickOnScreen("Open project");
  await app.desktop.chooseInFileDialog(root);
  await app.find("Open read-only");
  return { vendor, root };
}

/** Puts entries into the page's local storage, as an earlier launch would have left them. */
export const store = (app: App, entries: Record<string, unknown>) =>
  app.evaluate((entries) => {
    for (const [key, value] of Object.entries(entries)) {
      localStorage.setItem(key, typeof value === "string" ? value : JSON.stringify(value));
    }
  }, entries);

export async function openSettings(app: App, page: string): Promise<void> {
  await app.find("Message");
  await app.press("Control+,");
  await app.click({ name: page, within: "[role=dialog] nav" });
}
