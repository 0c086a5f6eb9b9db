import type { ServerResponse } from "node:http";
import { setTimeout as sleep } from "node:timers/promises";
import { type App, journey } from "./harness/app.ts";
import { eventually } from "./harness/eventually.ts";
import { serve } from "./harness/serve.ts";
import { makeProject, openProject, openSettings, send, signIn } from "./harness/user.ts";

const MODEL = "sapling:1b";
const CURATED = "llama3.2:3b";
const CARD = `[aria-label="${CURATED}"]`;
const ROWS = ".st-row";
const BENGALI = "আপেল গাছ";

const line = (value: object) => `${JSON.stringify(value)}\n`;

/** An Ollama server where each model's first download stalls half way, and replies come a few bytes at a time. */
async function startOllama(app: App) {
  const seen = { pulls: new Map<string, number>(), hangUps: 0 };
  const installed = new Set<string>();
  const stall = (response: ServerResponse) => response.on("close", () => seen.hangUps++);

  function pull(body: string, response: ServerResponse) {
    const { model } = JSON.parse(body) as { model: string };
    const pulls = (seen.pulls.get(model) ?? 0) + 1;
    seen.pulls.set(model, pulls);
    response.write(line({ status: "pulling a1", digest: `${model}-a1`, total: 1e9, completed: 5e8 }));
    if (pulls === 1) return stall(response);
    installed.add(model);
    response.end(line({ status: "success" }));
  }

  async function chat(body: string, response: ServerResponse) {
    const bytes = Buffer.from(line({ message: { role: "assistant", content: `${BENGALI} ` } }));
    for (let at = 0; at < bytes.length; at += 4) {
      response.write(bytes.subarray(at, at + 4));
      await sleep(2);
    }
    return body.includes("Never finish") ? stall(response) : response.end(line({ done: true }));
  }

  const url = await serve(app, (request, body, response) => {
    if (request.url === "/api/pull") return pull(body, response);
    if (request.url === "/api/chat") return chat(body, response);
    const models = [...installed].map((name) => ({ name, size: 1e9, capabilities: ["completion", "tools"] }));
    response.end(line({ version: "0.12.0", models }));
  });
  return { url, seen };
}

journey(
  "without any key: download two local models across a restart, then use one to work and chat",
  async (app) => {
    const { url, seen } = await startOllama(app);
    const root = await makeProject(app, {});
    await app.start();
    await signIn(app);

    await openSettings(app, "Workspace");
    await app.click("Ollama");
    await app.fill("Server address", url);
    await app.click({ name: "Local models", within: "nav" });
    await app.see(/Will it run on this PC[^]*No models installed yet[^]*Any other Ollama model/);
    await app.click({ name: "Download", within: CARD });
    await app.see("50%");
    await app.click("Download a model by name");
    await app.fill("Model name", MODEL);
    await app.click({ name: "Download", within: "form" });
    await app.see("Queued");
    await app.click({ name: "Pause", within: CARD });
    await eventually("the second download to start", () => seen.pulls.get(MODEL) === 1);
    await app.click({ name: "Pause", within: ROWS });
    await eventually("both downloads to end", () => seen.hangUps === 2);

    await app.restart();
    await openSettings(app, "Local models");
    await app.see("2 waiting");
    await app.click({ name: "Resume", within: ROWS });
    await app.find(`Delete ${MODEL}`);
    await app.click({ name: "Resume", within: CARD });
    await app.find(`Delete ${CURATED}`);
    await app.click({ name: "Use", within: CARD });
    await app.find({ name: "In use", within: CARD });
    await app.click("Close settings");
    await app.find(/^Model: llama3\.2/i);

    await openProject(app, root);
    await send(app, "Name a tree");
    await app.see(BENGALI);

    await app.click("Chat");
    await app.seeNo(BENGALI);
    await send(app, "Never finish");
    await app.see(BENGALI);
    await app.click(/^Stop/);
    await eventually("the reply to end", () => seen.hangUps > 2);
  },
);
