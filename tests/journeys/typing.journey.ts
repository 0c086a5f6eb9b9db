// A person's clicks and keys, sent through the X server: they reach the page later than WebDriver's, and at a
// point of the screen rather than at an element.
import assert from "node:assert/strict";
import { type App, journey } from "./harness/app.ts";
import { eventually } from "./harness/eventually.ts";
import { startInProject } from "./harness/user.ts";

const composerText = (app: App) => app.evaluate(() => document.querySelector(".composer-input")?.textContent);

journey("a commit pressed right after typing takes the whole message", async (app) => {
  const { root } = await startInProject(app, { "calc.py": "def add(a, b):\n    return a - b\n" });
  await app.desktop.resizeWindow(1280, 800);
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

journey("a click anywhere in the message box puts what is typed next in it", async (app) => {
  await startInProject(app, { "README.md": "" });
  for (const [width, height] of [
    [1280, 800],
    [900, 600],
  ]) {
    await app.desktop.resizeWindow(width, height);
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

journey("publishing a branch of a repository without a remote says that none is set up", async (app) => {
  await startInProject(app, { "README.md": "" });
  await app.click("Source control");
  await app.clickOnScreen("Publish this branch to the remote");
  await app.see("No remote is set up for this repository");
  await app.seeNo("access rights");
});
