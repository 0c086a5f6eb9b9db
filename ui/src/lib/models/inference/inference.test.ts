import { beforeEach, describe, expect, test, vi } from "vitest";
import { hasWarmCache } from "@/lib/models/model-switch-confirm";
import type { JsonRecord } from "@/lib/base/json";
import { validateActiveModel } from "@/lib/models/availability";
import { settingsStore } from "@/lib/settings";
import {
  CHAT_STREAM,
  type FakeBridge,
  installFakeBridge,
  installScriptedService,
  type ScriptedService,
  scriptReplies,
} from "@/testing";
import { catalogueModelOf, streamChatReply } from ".";
import { readLines } from "./lines";
import {
  deviceBudget,
  hasVision,
  isImageOnlyModel,
  loadLocalModels,
  pullModel,
  resetOllamaHealth,
  strictDeviceBudget,
} from "./ollama";
import { generateLocalImage } from "./ollama/images";

const BENGALI = "আমার সোনার বাংলা";
const INPUT = { provider: "gemini", model: "llama3.2:1b", mode: "chat", text: "Hi" } as const;

let bridge: FakeBridge;
let service: ScriptedService;

beforeEach(async () => {
  bridge = installFakeBridge();
  service = installScriptedService();
  await settingsStore.hydrate();
  resetOllamaHealth();
});

async function replyOf(signal?: AbortSignal) {
  let text = "";
  const usage = await streamChatReply(INPUT, (piece) => (text += piece), signal);
  return { text, usage };
}

test("lines come out whole when the body is split at every byte", async () => {
  const bytes = new TextEncoder().encode(`${BENGALI}\r\n\n${BENGALI}`);
  const body = new ReadableStream<Uint8Array>({
    start(stream) {
      for (const byte of bytes) stream.enqueue(Uint8Array.of(byte));
      stream.close();
    },
  });
  const lines: string[] = [];
  for await (const line of readLines(body)) lines.push(line);
  expect(lines).toEqual([BENGALI, BENGALI]);
});

describe("a hosted model", () => {
  test("a stand-in of the catalogue counts as its first real OpenAI model", () => {
    const model = (id: string, apiProvider: string, mock = false) =>
      ({ id, apiProvider, mock, provider: apiProvider, version: id, allowed: true }) as const;
    const models = [model("stub", "OpenAI", true), model("c", "Anthropic"), model("o", "OpenAI")];
    expect(["stub", "c", "none"].map((id) => catalogueModelOf(models, id)?.id)).toEqual([
      "o",
      "c",
      undefined,
    ]);
  });

  test("reports its usage, or an estimate of it", async () => {
    scriptReplies(
      service,
      ["a", { type: "usage", promptTokens: 9 }, { type: "usage", completionTokens: 2 }],
      "x".repeat(1000),
    );
    expect((await replyOf()).usage).toEqual({ backend: "agent", inputTokens: 9, outputTokens: 2 });
    expect((await replyOf()).usage.outputTokens).toBe(250);
    expect(service.requestsTo(CHAT_STREAM)[0]?.body).toMatchObject({
      provider: "Google",
      surface: "desktop.chat",
    });
  });

  test("fails with the user's text and never with the provider's", async () => {
    scriptReplies(
      service,
      [{ type: "error", code: 603, user_message: "Out of credit." }],
      [{ type: "error", error: "openai: invalid api key" }],
    );
    await expect(replyOf()).rejects.toThrow("Out of credit.");
    await expect(replyOf()).rejects.toThrow("Something went wrong. Please try again.");
  });

  test.each([
    ["stays", { modelId: "b", label: "Beta" }, "b", "ok"],
    ["is found again by its label", { modelId: "old", label: "Beta" }, "b", "ok"],
    ["is replaced when it is not allowed", { modelId: "locked", label: "Locked" }, "a", "replaced"],
  ])("that is active %s", async (_, active, expectedId, status) => {
    const models = [
      { id: "locked", version: "Locked", allowed: false },
      { id: "a", version: "Alpha" },
      { id: "b", version: "Beta" },
    ];
    service.answer("GET /agent/v1/models", { models });
    settingsStore.setActiveModel({ provider: "OpenAI", ...active });
    expect(await validateActiveModel()).toMatchObject({ status });
    expect(settingsStore.get().model.activeModelId).toBe(expectedId);
  });

  test("has a warm cache for an hour after the last reply with usage", () => {
    const messages = [
      { role: "assistant", createdAt: 0, usage: { cacheReadTokens: 5 } },
      { role: "assistant" },
    ];
    expect([59, 61].map((minutes) => hasWarmCache(messages, minutes * 60_000))).toEqual([true, false]);
  });
});

describe("a local model", () => {
  function serves(answers: Record<string, unknown>) {
    bridge.on("ollama_http", ({ request }) => {
      const answer = answers[(request as { path: string }).path];
      return { status: answer ? 200 : 404, body: JSON.stringify(answer) ?? "" };
    });
  }

  function streams(lines: object[], { ends = true } = {}) {
    bridge.on("ollama_http_stream", ({ onEvent }) => {
      const text = lines.map((line) => `${JSON.stringify(line)}\n`).join("");
      for (const chunk of text) bridge.send(onEvent, { kind: "chunk", chunk });
      if (ends) bridge.send(onEvent, { kind: "done" });
      return 200;
    });
  }

  const TAGS = { "/api/tags": { models: [{ name: "llama3.2:1b" }, { name: "qwen2.5vl:7b" }] } };

  beforeEach(() => {
    settingsStore.updateApp({ localRuntime: "ollama", ollamaOptimizeForDevice: true });
    serves(TAGS);
  });

  test("streams Bengali intact within its device budget", async () => {
    streams([{ message: { content: BENGALI } }, { done: true, prompt_eval_count: 3 }]);
    expect(await replyOf()).toEqual({
      text: BENGALI,
      usage: { backend: "ollama", inputTokens: 3, outputTokens: 4 },
    });
    const { body } = bridge.callsOf("ollama_http_stream")[0] as JsonRecord;
    expect(JSON.parse(String(body))).toMatchObject({
      keep_alive: "5m",
      options: { num_ctx: 4096, num_predict: 1200 },
    });
    expect(bridge.callsOf("ollama_http_cancel")).toEqual([]);
  });

  test.each(["midway", "before it has answered"])("is cancelled once when stopped %s", async (moment) => {
    if (moment === "midway") streams([{ message: { content: "a" } }], { ends: false });
    else bridge.on("ollama_http_stream", () => new Promise(() => {}));
    const stop = new AbortController();
    const reply = replyOf(stop.signal);
    await vi.waitUntil(() => bridge.callsOf("ollama_http_stream").length > 0, 30_000);
    stop.abort();
    await expect(reply).rejects.toMatchObject({ name: "AbortError" });
    expect(bridge.callsOf("ollama_http_cancel")).toEqual([
      { requestId: bridge.callsOf("ollama_http_stream")[0]?.requestId },
    ]);
  });

  test.each([
    [
      "a foreign address",
      () => settingsStore.updateApp({ localRuntimeBaseUrl: "http://10.0.0.2:11434" }),
      9005,
    ],
    ["no models", () => serves({ "/api/tags": { models: [] } }), 9008],
    [
      "no installation",
      () => bridge.fail("ollama_http", "refused").answer("ollama_install_status", { installed: false }),
      9007,
    ],
    ["an error line", () => streams([{ error: "not enough memory" }]), 9003],
  ])("fails with its own code for %s", async (_, arrange, code) => {
    arrange();
    await expect(replyOf()).rejects.toMatchObject({ code });
  });

  test("is known by its name where Ollama says nothing", async () => {
    await loadLocalModels();
    expect([hasVision("qwen2.5vl"), hasVision("llama3.2:1b"), isImageOnlyModel("x/flux2-klein:4b")]).toEqual([
      true,
      false,
      true,
    ]);
    expect(
      ["llama3.2:1b", "a:3.8b-q4", "plain", "b-70b:latest"].map((id) => deviceBudget(id).maxHistoryMessages),
    ).toEqual([4, 8, 14, 24]);
    expect(strictDeviceBudget("a:70b")).toMatchObject({
      numCtx: 8192,
      compactToolOutputs: true,
      maxToolFieldChars: 2000,
    });
  });

  test("reports a pull's progress up to its error", async () => {
    streams([{ status: "pulling" }, { error: "manifest unknown" }]);
    const onProgress = vi.fn();
    await expect(pullModel("nope", new AbortController().signal, onProgress)).rejects.toMatchObject({
      code: 9009,
    });
    expect(onProgress.mock.calls).toEqual([[{ status: "pulling" }]]);
  });

  test("draws through the second endpoint when the first is missing, unless its version forbids drawing", async () => {
    const drawing = { ...TAGS, "/v1/images/generations": { data: [{ b64_json: "AAAA" }] } };
    serves({ ...drawing, "/api/version": { version: "0.32.5" } });
    expect((await generateLocalImage("x/flux", "cat")).dataUrl).toBe("data:image/png;base64,AAAA");
    serves({ ...drawing, "/api/version": { version: "0.100.0" } });
    await expect(generateLocalImage("x/flux", "cat")).rejects.toThrow("(installed: 0.100.0)");
  });
});
