import { beforeEach, describe, expect, test, vi } from "vitest";
import { readDocumentReply } from "@/lib/chat/documents/reply";
import type { ChatAttachment } from "@/lib/models/inference";
import { resetOllamaHealth } from "@/lib/models/inference/ollama";
import { settingsStore } from "@/lib/settings";
import {
  CHAT_STREAM,
  type FakeBridge,
  installFakeBridge,
  installScriptedService,
  jsonResponse,
  type ScriptedService,
  scriptReplies,
  sentMessages,
  toolCall,
} from "@/testing";
import { NUDGES } from "./evasions";
import { runChatTurn } from "./run-chat-turn";
import type { ChatTurnRequest } from "./turn";

let bridge: FakeBridge;
let service: ScriptedService;

beforeEach(async () => {
  bridge = installFakeBridge();
  service = installScriptedService();
  vi.spyOn(console, "warn").mockImplementation(() => {});
  await settingsStore.hydrate();
});

async function ask(text: string, more: Partial<ChatTurnRequest> = {}) {
  const shown: string[] = [];
  const chips = new Set<string>();
  const result = await runChatTurn({
    request: { provider: "anthropic", model: "m", mode: "chat", turnId: "turn-1" },
    text,
    priorMessages: [],
    enableImageTool: true,
    signal: new AbortController().signal,
    onDelta: (visible) => shown.push(visible),
    onStepsChange: (steps) => steps.forEach(({ label, status }) => chips.add(`${label} ${status}`)),
    ...more,
  });
  return { ...result, shown, chips: [...chips] };
}

const lastSent = () => sentMessages(service).at(-1)?.at(-1);

test("a search split across chunks shows a chip and no markup, and its result reaches the second request", async () => {
  const call = '<tool_call>{"name":"web_search","arguments":{"query":"tides  today"}}</tool_call>';
  scriptReplies(
    service,
    ["Checking. <tool_call>", ...(call.slice(11).match(/.{1,5}/g) ?? [])],
    "High tide is at six.",
  );
  service.answer("POST /agent/v1/tools/web-search", { results: ["six"] });

  const { text, shown, chips } = await ask("Tides?");

  expect(text).toBe("High tide is at six.");
  expect([...new Set(shown)]).toEqual(["Checking.", "", text]);
  expect(chips).toEqual([
    "Searching the web… running",
    "Searching the web for “tides today”… running",
    "Searching the web for “tides today”… done",
  ]);
  expect(sentMessages(service)[1]).toEqual(['tool: {"results":["six"]}', "user: Tides?"]);
  expect(service.requests.map(({ headers }) => headers.get("X-Zuvo-Run-Id"))).toEqual([
    "turn-1",
    "turn-1",
    "turn-1",
  ]);
});

test("a search result goes with the next step only, and a failed stream leaves no chip running", async () => {
  scriptReplies(service, toolCall("web_search", { query: "tides" }), "I'll prepare the report now.", "Fine.");
  service.answer("POST /agent/v1/tools/web-search", { results: ["six"] });
  await ask("Make a pdf report on tides");
  const toolMessages = sentMessages(service).map((sent) => sent.filter((line) => line.startsWith("tool:")));
  expect(toolMessages).toEqual([[], ['tool: {"results":["six"]}'], []]);

  scriptReplies(service, toolCall("web_search", { query: "tides" }));
  const published: string[][] = [];
  const turn = ask("Tides?", { onStepsChange: (steps) => published.push(steps.map(({ status }) => status)) });
  await expect(turn).rejects.toThrow();
  expect(published.at(-1)).toEqual([]);
});

test.each([
  ["an empty query", toolCall("web_search", { query: " " }), '{"error":"web_search requires query"}'],
  ["a failing service", toolCall("tavily_map", { url: "u" }), '{"error":"Not found"}'],
  ["an image answer without an image", toolCall("generate_image", { prompt: "a cat" }), '{"ok":true}'],
  ["prose for a picture", toolCall("generate_image", { prompt: "word ".repeat(70) }), "WRONG_TOOL"],
  ["a call without its document", toolCall("generate_document"), "Write the complete document"],
])("%s fails the chip and tells the model, and the turn goes on", async (_, call, told) => {
  scriptReplies(service, call, "Sorry.");
  service.answer("POST /agent/v1/tools/generate-image", { ok: true });
  const { text, chips } = await ask("Go");
  expect(text).toBe("Sorry.");
  expect(chips.at(-1)).toMatch(/ error$/);
  expect(sentMessages(service)[1]?.[0]).toContain(told);
});

const GENERIC = "Something went wrong. Please try again.";
test.each([
  ["a traceback", 500, { error: 'Traceback (most recent call last):\n  File "search.py", line 3' }, GENERIC],
  [
    "a vendor's error record",
    500,
    { message: '{"type":"error","error":{"type":"overloaded_error","message":"Overloaded"}}' },
    GENERIC,
  ],
  [
    "a gateway's status",
    500,
    { error: "HTTP 502 Bad Gateway from https://search.example/v1" },
    "The AI service is temporarily unavailable. Please try again in a moment.",
  ],
  [
    "the service's own words",
    429,
    { code: 603, user_message: "Daily search limit reached." },
    "Daily search limit reached.",
  ],
])(
  "a hosted tool that fails with %s tells the model what a person would be told",
  async (_, status, body, told) => {
    scriptReplies(service, toolCall("tavily_search", { query: "tides" }), "Sorry.");
    service.answer("POST /agent/v1/tools/tavily", body, status);
    await ask("Tides?");
    expect(sentMessages(service)[1]?.[0]).toBe(`tool: ${JSON.stringify({ error: told })}`);
  },
);

test("two image calls make one image and end the turn", async () => {
  scriptReplies(
    service,
    `Here.${toolCall("generate_image", { prompt: "a" })}${toolCall("generate_image", { prompt: "b" })}`,
  );
  service.answer("POST /agent/v1/tools/generate-image", { ok: true, imageUrl: "https://x/y.png" });
  expect(await ask("Draw")).toMatchObject({ text: "Here.", images: [{ url: "https://x/y.png" }] });
});

test("a document streams as a card, in the format that the user named", async () => {
  const body = `# Tides\n\n${"The sea rises and falls twice a day.\n\n".repeat(20)}`.trim();
  const call = toolCall("generate_document", {
    title: "Tides",
    format: "canvas",
    summary: "A report on tides.",
  });
  scriptReplies(service, `${call}\n${body}`.match(/.{1,3}/gs) ?? []);
  const { text, shown } = await ask("Write a Word document on tides");
  expect(readDocumentReply(text)).toEqual({
    intro: "A report on tides.",
    document: body,
    marker: { title: "Tides", format: "docx" },
  });
  for (const visible of shown) expect(body.startsWith(readDocumentReply(visible)?.document ?? "")).toBe(true);
});

test("a refusal is retried once, a stall nudged twice, and an unreadable reply asked for again", async () => {
  const refusal = "I cannot create PDF files.";
  scriptReplies(service, refusal, refusal);
  expect((await ask("Make a pdf")).text).toBe(refusal);
  expect(lastSent()).toBe(`user: Make a pdf${NUDGES.canvas}${NUDGES.refusal}`);

  const stall = "I'll prepare the report now.";
  scriptReplies(service, stall, stall, stall);
  expect((await ask("রিপোর্ট বানাও")).text).toBe(stall);
  expect(sentMessages(service).at(-1)).toHaveLength(5);

  scriptReplies(service, "```tool_call\n{broken", "```tool_call\n{broken");
  expect((await ask("Hello")).text).toMatch(/could not be read, so nothing was made/);
  expect(lastSent()).toBe(`user: ${NUDGES.unreadable}`);
});

test("the step budget ends a model that only ever calls tools, leaving its last words shown", async () => {
  scriptReplies(service, ...Array<string>(9).fill(`Still looking.${toolCall("web_search")}`));
  const { text, shown } = await ask("Go");
  expect(text).toBe("Still looking.");
  expect(shown.at(-1)).toBe("Still looking.");
  expect(service.requestsTo(CHAT_STREAM)).toHaveLength(4);
});

test("a local model with hosted tools off sends its web calls nowhere and hears why", async () => {
  settingsStore.updateApp({ localRuntime: "ollama", localRuntimeHostedTools: false });
  resetOllamaHealth();
  bridge.on("ollama_http", () => ({
    status: 200,
    body: JSON.stringify({ models: [{ name: "llama3.2:1b" }] }),
  }));
  const replies = [toolCall("web_search", { query: "tides" }), "I cannot look that up."];
  const sent: string[] = [];
  bridge.on("ollama_http_stream", ({ onEvent, body }) => {
    sent.push(String(body));
    const line = JSON.stringify({ message: { content: replies.shift() } });
    bridge.send(onEvent, { kind: "chunk", chunk: `${line}\n${JSON.stringify({ done: true })}\n` });
    bridge.send(onEvent, { kind: "done" });
    return 200;
  });

  const { text, chips } = await ask("Tides?", {
    request: { provider: "ollama", model: "llama3.2:1b", mode: "chat" },
  });

  expect(text).toBe("I cannot look that up.");
  expect(service.requests).toEqual([]);
  expect(chips.at(-1)).toBe("Searching the web for “tides”… error");
  const { messages } = JSON.parse(sent[1] ?? "{}") as { messages: { content: string }[] };
  expect(messages.at(-1)?.content).toContain(
    JSON.stringify({ error: 'Tool "web_search" is not available in chat.' }),
  );
});

describe("the code runner", () => {
  const RUN = `${toolCall("run_code")}\n\`\`\`python\nprint(1)\n\`\`\``;
  const EXEC = "POST /code-interpreter/sessions/*/exec";
  const UPLOAD = "PUT /code-interpreter/sessions/*/files/*";
  const csv = (extractedText: string): ChatAttachment => ({
    name: "dir/data.csv",
    type: "text/csv",
    kind: "document",
    extractedText,
  });
  const prints = (...events: object[]) =>
    service.on(EXEC, () => new Response(events.map((event) => JSON.stringify(event)).join("\n")));

  beforeEach(() => {
    service.answer("GET /code-interpreter/limits", { enabled: true, maxUploadBytes: 100 });
    service.answer("POST /code-interpreter/sessions", { sessionId: crypto.randomUUID() }).answer(UPLOAD, {});
    prints({ type: "done", exitCode: 0 });
  });

  test("hands a clipped result back and keeps the files", async () => {
    const file = { id: "f", name: "plot.png", sizeBytes: 10 };
    prints(
      { type: "stdout", text: "a".repeat(5000) + "b".repeat(5000) },
      { type: "file", file },
      { type: "done", exitCode: 0 },
    );
    scriptReplies(service, RUN, "Done.");
    expect(await ask("Plot", { conversationKey: "c" })).toMatchObject({
      text: "Done.",
      files: [file],
      runs: [{ code: "print(1)", status: "done" }],
    });
    const output = `${"a".repeat(2400)}\n…[4000 characters omitted]…\n${"b".repeat(3600)}`;
    expect(lastSent()).toContain(
      JSON.stringify({ exitCode: 0, output, errors: "", files: [{ name: "plot.png", sizeKB: 1 }] }),
    );
  });

  test("uploads a file again when its content changed under the same name and size", async () => {
    for (const attachments of [[csv("1,2"), csv("x")], [csv("1,2")], [csv("3,4")]]) {
      scriptReplies(service, RUN, "Done.");
      await ask("Sum", { conversationKey: "c", attachments });
    }
    const names = service
      .requestsTo(UPLOAD)
      .map(({ path }) => decodeURIComponent(path.split("/").at(-1) ?? ""));
    expect(names).toEqual(["data.csv", "data (2).csv", "data.csv"]);
  });

  test("stops being offered once the service is out of capacity", async () => {
    service.on(EXEC, () => jsonResponse({ code: "CODE_INTERPRETER_CAPACITY" }, 503));
    scriptReplies(service, RUN, "No luck.");
    expect((await ask("Plot", { conversationKey: "c" })).chips).toContain("Running code error");
    expect(lastSent()).toContain("The code runner is not available right now.");
    expect(service.requestsTo(CHAT_STREAM).map(({ body }) => "enableCodeTool" in (body as object))).toEqual([
      true,
      false,
    ]);
  });

  test("makes no thirteenth run", async () => {
    scriptReplies(service, ...Array<string>(13).fill(RUN));
    expect((await ask("Loop", { conversationKey: "c" })).text).toMatch(/reached the limit of code runs/);
    expect(service.requestsTo(EXEC)).toHaveLength(12);
  });
});
