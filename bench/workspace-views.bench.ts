// How smoothly the long lists scroll in the real window, against the same window at rest.
import { journey } from "../tests/journeys/harness/app.ts";
import { startInProject } from "../tests/journeys/harness/user.ts";
import { slowFrame } from "./frames.ts";

journey("frame times of the workspace views", async (app) => {
  const source = (word: string) => Array.from({ length: 5000 }, (_, at) => `const ${word}${at} = f("${word}", ${at});\n`).join("");
  const many = Array.from({ length: 4990 }, (_, at) => [`file-${at}.txt`, "needle\nneedle\nneedle\n"]);
  await startInProject(app, { ...Object.fromEntries(many), "long.ts": source("old") });
  app.desktop.write("orchard/long.ts", source("new"));
  const atRest = await slowFrame(app);

  async function report(name: string, selector?: string): Promise<void> {
    const time = await slowFrame(app, selector);
    console.log(`${name.padEnd(28)} ${time.toFixed(0).padStart(4)} ms   ${(time / atRest).toFixed(2)} x at rest`);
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
