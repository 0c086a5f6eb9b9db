// How smoothly the long lists scroll in the real window, against plain text that the web view scrolls itself.
import { type App, journey } from "../tests/journeys/harness/app.ts";
import { startInProject } from "../tests/journeys/harness/user.ts";
import { slowFrame } from "./frames.ts";

async function plainScrolling(app: App): Promise<number> {
  await app.evaluate(() => {
    const plain = document.body.appendChild(document.createElement("pre"));
    plain.id = "plain";
    plain.style.cssText =
      "position: fixed; inset: 120px 0 0 auto; width: 420px; overflow: auto; background: white";
    plain.textContent = "A line of plain text\n".repeat(1000);
  });
  const time = await slowFrame(app, "#plain");
  await app.evaluate(() => document.getElementById("plain")!.remove());
  return time;
}

journey("frame times of the workspace views", async (app) => {
  const source = (word: string) =>
    Array.from({ length: 5000 }, (_, at) => `const ${word}${at} = f("${word}", ${at});\n`).join("");
  const many = Array.from({ length: 4990 }, (_, at) => [`file-${at}.txt`, "needle\nneedle\nneedle\n"]);
  await startInProject(app, { ...Object.fromEntries(many), "long.ts": source("old") });
  app.desktop.write("orchard/long.ts", source("new"));
  const plain = await plainScrolling(app);

  async function report(name: string, selector?: string): Promise<void> {
    const time = await slowFrame(app, selector);
    console.log(
      `${name.padEnd(28)} ${time.toFixed(0).padStart(4)} ms   ${(time / plain).toFixed(2)} x plain text`,
    );
  }

  await app.click("Files");
  await app.see("file-0.txt");
  await report("5,000 paths", ".file-tree");

  await app.click("Search");
  await app.fill({ css: "input", name: "Search" }, "needle");
  await app.see("results in");
  await report("10,000 search hits", "[aria-label='Search results']");

  await app.click("Source control");
  await app.click({ name: /long\.ts/, within: ".repo" });
  await app.see("old0");
  await report("a diff of 10,000 lines", ".diff-code");

  await app.click("Back");
  await app.click("Terminal");
  await app.click({ css: ".xterm-screen" });
  await app.type("yes");
  await app.press("Enter");
  await report("a terminal running yes");
});
