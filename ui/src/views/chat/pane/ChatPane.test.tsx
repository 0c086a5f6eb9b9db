import { act, cleanup, render, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { beforeEach, expect, onTestFinished, test, vi } from "vitest";
import { sendMessage } from "@/lib/chat/pane/send";
import { messageQueue } from "@/lib/composer/queue";
import { clearActive, INTERRUPTED_REPLY, selectConversation, startChat, useChats } from "@/lib/chat/store";
import { type ChatSummary, setAuthStatus } from "@/lib/platform/cloud";
import { useNavigation } from "@/lib/platform/navigation";
import { wrapDocument } from "@/lib/chat/documents/reply";
import { loadModelCatalogue } from "@/lib/models/inference";
import { resetOllamaHealth } from "@/lib/models/inference/ollama";
import { settingsStore } from "@/lib/settings";
import { useToasts } from "@/lib/base/toasts";
import { asRecord } from "@/lib/base/json";
import {
  CHAT_STREAM,
  type FakeBridge,
  HANGS,
  installFakeBridge,
  installScriptedService,
  type ScriptedService,
  scriptReplies,
  sentMessages,
  toolCall,
} from "@/testing";
import { ShownChat } from "./ShownChat";

const SMALLER_COPY = "data:image/jpeg;base64,c21hbGw=";

// There is no canvas here to make the smaller copy of a picture.
vi.mock("@/lib/composer/attachments/prepare", async (actual) => ({
  ...(await actual<object>()),
  preparePicture: async () => ({ dataUrl: SMALLER_COPY }),
}));

interface Stored {
  role: string;
  content: string;
  attachments?: object[];
  codeOutputs?: object;
}

const INTERRUPTED = `zuvo-turn-error:${JSON.stringify({ message: INTERRUPTED_REPLY, occurredAt: 1 })}`;

let bridge: FakeBridge;
let service: ScriptedService;
let stored: Stored[];

beforeEach(async () => {
  bridge = installFakeBridge();
  service = installScriptedService();
  vi.spyOn(console, "error").mockImplementation(() => {});
  stored = [];
  const summary = () => ({ title: "Tides", updatedAt: "2026-01-01T00:00:00Z" });
  service
    .answer("GET /agent/v1/models", { models: [{ id: "m", version: "Model M" }] })
    .on("POST /conversations", summary)
    .on("GET /conversations/*/messages", () => ({
      messages: stored.map((message, sortOrder) => ({ ...message, sortOrder })),
    }))
    .on("PUT /conversations/*/messages", ({ path, body }) => {
      if (path.includes(useChats.getState().active?.id ?? "none"))
        stored = (body as { messages: Stored[] }).messages;
      return summary();
    })
    .on("POST /conversations/*/messages/truncate", ({ body }) => {
      stored = stored.slice(0, (body as { fromSortOrder: number }).fromSortOrder);
      return summary();
    });
  await settingsStore.hydrate();
  settingsStore.setActiveModel({ provider: "OpenAI", modelId: "m", label: "Model M" });
  setAuthStatus("authenticated");
  clearActive();
  useNavigation.setState({ area: "chat" });
  render(<ShownChat />);
});

const click = async (name: string) => {
  await waitFor(() => expect(screen.getByRole("button", { name })).toBeEnabled());
  await userEvent.click(screen.getByRole("button", { name }));
};
const expectStored = (...contents: unknown[]) =>
  waitFor(() => expect(stored.map(({ content }) => content)).toEqual(contents));

function reopen(...messages: Stored[]) {
  stored = messages;
  return act(() => selectConversation({ id: crypto.randomUUID(), title: "Tides" } as ChatSummary));
}

test("a reply is stopped and its question edited: the stored chat matches, and each request held the question once", async () => {
  scriptReplies(service, ["Half a reply", HANGS], "At six.", "You're welcome.");
  act(() => startChat("When is tide?", []));
  await expectStored("When is tide?", expect.stringContaining(INTERRUPTED_REPLY));
  await waitFor(() => expect(useChats.getState().messages.at(-1)?.content).toBe("Half a reply"));
  await click("Stop run");
  await expectStored("When is tide?", "Half a reply");

  await click("Edit");
  await userEvent.clear(screen.getByDisplayValue("When is tide?"));
  await userEvent.keyboard("When is high tide?{Enter}");
  await expectStored("When is high tide?", "At six.");

  expect(sendMessage("When is high tide?", [])).toBe(false);
  act(() => void sendMessage("Thanks", []));
  await expectStored("When is high tide?", "At six.", "Thanks", "You're welcome.");
  expect(sentMessages(service)).toEqual([
    ["user: When is tide?"],
    ["user: When is high tide?"],
    ["user: When is high tide?", "assistant: At six.", "user: Thanks"],
  ]);
});

/** The rich editor measures the text as it is typed; there is no layout here. */
function measureNothing() {
  const measures = { getClientRects: () => [], getBoundingClientRect: () => new DOMRect() };
  Object.assign(Range.prototype, measures);
  document.elementFromPoint = () => null;
  onTestFinished(() => {
    for (const name of Object.keys(measures)) Reflect.deleteProperty(Range.prototype, name);
    Reflect.deleteProperty(document, "elementFromPoint");
  });
}

test("a message entered the moment a reply ends goes out after the one queued during it", async () => {
  measureNothing();
  let endReply!: () => void;
  service.on(CHAT_STREAM, () => {
    const body = new ReadableStream<Uint8Array>({
      start(stream) {
        stream.enqueue(new TextEncoder().encode('data: {"type":"delta","text":"Uno."}\n'));
        endReply = () => stream.close();
      },
    });
    return new Response(body);
  });
  act(() => startChat("uno", []));
  messageQueue.add(useChats.getState().active!.id, "dos");
  await userEvent.type(await screen.findByRole("textbox", { name: "Message" }), "tres");
  await waitFor(() => expect(endReply).toBeDefined());
  scriptReplies(service, "Dos.", "Tres.");

  act(endReply);
  await screen.findByRole("button", { name: "Send prompt" });
  await userEvent.keyboard("{Enter}");
  await expectStored("uno", "Uno.", "dos", "Dos.", "tres", "Tres.");
});

test("a message sent while the queue is paused after a stop goes out at once, and the queued one waits", async () => {
  measureNothing();
  scriptReplies(service, ["Uno", HANGS], "Tres.");
  act(() => startChat("uno", []));
  await waitFor(() => expect(useChats.getState().messages.at(-1)?.content).toBe("Uno"));
  messageQueue.add(useChats.getState().active!.id, "dos");
  await click("Stop run");
  await screen.findByText("1 queued · paused");

  await userEvent.type(screen.getByRole("textbox", { name: "Message" }), "tres{Enter}");
  await expectStored("uno", "Uno", "tres", "Tres.");
  expect(screen.getByText("1 queued · paused")).toBeInTheDocument();
});

/** The message box once the rich editor has taken the plain one's place. */
const richBox = () =>
  waitFor(() => {
    const box = screen.getByRole("textbox", { name: "Message" });
    expect(box).toHaveAttribute("contenteditable", "true");
    return box;
  });

test("a draft is in its chat's box again after a restart, until it is sent", async () => {
  measureNothing();
  scriptReplies(service, "Noted.");
  await reopen();
  await userEvent.type(await richBox(), "Half a thought");
  // The page of the next start.
  cleanup();
  render(<ShownChat />);
  const box = await richBox();
  await waitFor(() => expect(box).toHaveTextContent("Half a thought"));
  await userEvent.click(box);
  await userEvent.keyboard("{Enter}");
  await expectStored("Half a thought", "Noted.");
  cleanup();
  render(<ShownChat />);
  expect(await richBox()).toHaveTextContent("");
});

test("stopping before any text leaves no empty reply", async () => {
  scriptReplies(service, [HANGS]);
  act(() => startChat("Hello", []));
  await screen.findByText("Thinking");
  await click("Stop run");
  await expectStored("Hello");
});

test("leaving a chat during its first reply keeps the text so far", async () => {
  scriptReplies(service, ["Half a reply", HANGS]);
  act(() => startChat("Hello", []));
  await waitFor(() => expect(useChats.getState().messages.at(-1)?.content).toBe("Half a reply"));
  act(clearActive);
  await waitFor(() =>
    expect(service.requestsTo("PUT /conversations/*/messages").at(-1)?.body).toMatchObject({
      messages: [{ content: "Hello" }, { content: "Half a reply" }],
    }),
  );
});

test("a chat that was closed mid-reply shows the interrupted card, and Regenerate resends its picture", async () => {
  const attachments = [{ name: "sea.png", type: "image/png", dataUrl: "data:image/png;base64,AAAA" }];
  await reopen({ role: "user", content: "", attachments }, { role: "assistant", content: INTERRUPTED });
  scriptReplies(service, "A sea.");
  await screen.findByText(INTERRUPTED_REPLY);
  await click("Regenerate");
  await expectStored("", "A sea.");
  expect(sentMessages(service)).toEqual([["user: Describe the attached image(s).[image]"]]);
  expect(stored[0]?.attachments).toEqual(attachments);
});

test("a reply that another device is writing is followed, can be stopped, and is then loaded", async () => {
  service
    .answer("GET /chat-turns/live/*", { live: { text: "Still writing" } })
    .on("POST /chat-turns/live/*/stop", () => {
      service.answer("GET /chat-turns/live/*", { live: null });
      stored[1] = { role: "assistant", content: "Finished" };
    });
  await reopen({ role: "user", content: "Hi" }, { role: "assistant", content: INTERRUPTED });
  await click("Stop run");
  expect(screen.queryByText(INTERRUPTED_REPLY)).toBeNull();
  await screen.findByText("Finished");
});

type StreamHandler = Parameters<FakeBridge["on"]>[1];

/** The local backend with one model, whose streamed turns `reply` answers with an HTTP status. */
function chatLocally(reply: StreamHandler) {
  act(() => settingsStore.updateApp({ localRuntime: "ollama" }));
  resetOllamaHealth();
  bridge
    .answer("ollama_http", { status: 200, body: '{"models":[{"name":"m"}]}' })
    .on("ollama_http_stream", reply);
}

/** A local turn that answers "Noted.". */
const noted: StreamHandler = ({ onEvent }) => {
  bridge.send(onEvent, { kind: "chunk", chunk: '{"message":{"content":"Noted."}}\n{"done":true}\n' });
  bridge.send(onEvent, { kind: "done" });
  return 200;
};

test("a failed local turn is sent again by Optimize, and can be skipped", async () => {
  chatLocally(({ onEvent }) => {
    bridge.send(onEvent, { kind: "done" });
    return 404;
  });
  act(() => startChat("Hello", []));
  await click("Optimize for this device");
  await waitFor(() => expect(bridge.callsOf("ollama_http_stream")).toHaveLength(2));
  await click("Skip");
  await expectStored("Hello");
  expect(settingsStore.get().app.ollamaOptimizeForDevice).toBe(true);
});

test("an edit that the service would not cut is sent again as edited by the banner's Optimize", async () => {
  const asked: string[] = [];
  chatLocally((call) => {
    const { messages } = JSON.parse(String(call.body)) as { messages: Stored[] };
    asked.push(messages.at(-1)?.content ?? "");
    return noted(call);
  });
  act(() => startChat("Hello", []));
  await expectStored("Hello", "Noted.");
  const cut = service.requestsTo("POST /conversations/*/messages/truncate").length;
  service.answer("POST /conversations/*/messages/truncate", { message: "Try again later." }, 503);
  await click("Edit");
  await userEvent.clear(screen.getByDisplayValue("Hello"));
  await userEvent.keyboard("Hello there{Enter}");
  const optimize = await screen.findByRole("switch", { name: "Optimize for your device and resend" });

  service.on("POST /conversations/*/messages/truncate", ({ body }) => {
    stored = stored.slice(0, (body as { fromSortOrder: number }).fromSortOrder);
    return { title: "Tides" };
  });
  await userEvent.click(optimize);
  await expectStored("Hello there", "Noted.");
  expect(service.requestsTo("POST /conversations/*/messages/truncate")).toHaveLength(cut + 2);
  expect(asked.at(-1)?.split("\n")[0]).toBe("Hello there");
  expect(screen.queryByRole("switch")).toBeNull();
});

test("editing the first question in view of a long local chat does not rename the chat after it", async () => {
  chatLocally(noted);
  const page = [
    { role: "user", content: "Hello", sortOrder: 100 },
    { role: "assistant", content: "Hi.", sortOrder: 101 },
  ];
  service.on("GET /conversations/*/messages", () => ({ messages: page, nextCursor: "older" }));
  await reopen();
  // The composer takes the focus once its editor has loaded.
  await waitFor(() => expect(document.activeElement).toHaveAttribute("contenteditable"));
  await click("Edit");
  const question = screen.getByDisplayValue("Hello");
  await userEvent.clear(question);
  await userEvent.type(question, "Hello there{Enter}");
  await expectStored("Hello there", "Noted.");
  const titles = service.requestsTo("PUT /conversations/*/messages").map(({ body }) => asRecord(body).title);
  expect(titles.filter(Boolean)).toEqual([]);
  expect(bridge.callsOf("ollama_http_stream")).toHaveLength(1);
});

test("regenerating the first local reply leaves the chat's generated title as it is", async () => {
  chatLocally(noted);
  // A service that keeps the title it is given.
  let title = "";
  const titled = ({ body }: { body: unknown }) => {
    title = String(asRecord(body).title ?? title);
    return { title, editVersion: 2 };
  };
  service.on("POST /conversations", titled).on("PATCH /conversations/*", titled);
  service.on("PUT /conversations/*/messages", (request) => {
    stored = (request.body as { messages: Stored[] }).messages;
    return titled(request);
  });
  act(() => startChat("Hello", []));
  await waitFor(() => expect(title).toBe("Noted"));
  await expectStored("Hello", "Noted.");
  const writes = service.requestsTo("PUT /conversations/*/messages").length;

  await click("Retry");
  await waitFor(() => expect(bridge.callsOf("ollama_http_stream")).toHaveLength(3));
  const rewrites = () => service.requestsTo("PUT /conversations/*/messages").slice(writes);
  await waitFor(() =>
    expect(rewrites().at(-1)?.body).toMatchObject({
      messages: [{ content: "Hello" }, { content: "Noted." }],
    }),
  );
  const titles = rewrites().map(({ body }) => asRecord(body).title);
  expect([titles.filter(Boolean), title, useChats.getState().active?.title]).toEqual([[], "Noted", "Noted"]);
});

test.each([
  { loaded: "the whole chat", nextCursor: undefined, shown: false },
  { loaded: "only its newest page", nextCursor: "older", shown: true },
])(
  "the first reply of $loaded shows what the cache saved only when older replies exist: $shown",
  async ({ nextCursor, shown }) => {
    const usage = { promptTokens: 1000, cacheReadTokens: 800, outputTokens: 50 };
    const page = [
      { role: "assistant", content: "Low tide at noon.", usage },
      { role: "user", content: "And high tide?" },
      { role: "assistant", content: "At six.", usage },
    ];
    service.on("GET /conversations/*/messages", () => ({
      messages: page.map((message, index) => ({ ...message, sortOrder: 100 + index })),
      nextCursor,
    }));
    await reopen();
    await screen.findByText("At six.");
    const [first, second] = [...window.document.querySelectorAll<HTMLElement>("[data-sender=assistant]")];
    expect(within(second!).getByText("80% Token Optimized")).toBeInTheDocument();
    expect(within(first!).queryByText("80% Token Optimized") !== null).toBe(shown);
  },
);

test.each([
  { routing: "the service", directRouting: false, form: "the smaller copy", sent: SMALLER_COPY },
  {
    routing: "direct routing",
    directRouting: true,
    form: "it is",
    sent: "data:image/png;base64,iVBORw0KGgo=",
  },
])("through $routing a picture goes as $form, and the chat keeps the smaller copy", async (want) => {
  act(() => settingsStore.updateApp({ directRouting: want.directRouting }));
  scriptReplies(service, "A sea.");
  const picture = { id: "p", name: "sea.png", contentType: "image/png", dataBase64: "iVBORw0KGgo=" };
  act(() => startChat("", [{ ...picture, status: "ready" }]));
  await expectStored("", "A sea.");
  type Part = { type: string; mediaType?: string; dataBase64?: string };
  const { messages } = service.requestsTo("POST /agent/v1/chat/stream")[0]?.body as {
    messages: { content: Part[] }[];
  };
  const image = messages.at(-1)?.content.find(({ type }) => type === "image");
  expect(`data:${image?.mediaType};base64,${image?.dataBase64}`).toBe(want.sent);
  expect(stored[0]?.attachments).toEqual([{ name: "sea.png", type: "image/png", dataUrl: SMALLER_COPY }]);
});

test("a Markdown document is offered as a file and saved under its title", async () => {
  const document = "# Tide Tables\n\n## Ebb\n\nThe sea falls twice a day.\n\n## Flow";
  scriptReplies(service, `${toolCall("generate_document", { format: "md" })}\n${document}`);
  bridge.answer("document_save", "/home/me/tide-tables.md");
  act(() => startChat("Tides, please", []));
  await click("Download the Markdown (.md) ↗");
  await screen.findByRole("button", { name: "Show in folder" });
  expect(Object.values(bridge.callsOf("document_save")[0] ?? {})).toEqual([
    "tide-tables.md",
    btoa(`${document}\n`),
  ]);
});

test("Copy takes the reply's text when its document or file card shows it", async () => {
  const user = userEvent.setup();
  const table = "---\ntitle: Tides\n---\n# Tides\n\nThe sea falls twice a day.";
  const pdf = {
    id: "f",
    name: "tides.pdf",
    sizeBytes: 2048,
    mime: "application/pdf",
    expiresAt: "2099-01-01",
  };
  await reopen(
    { role: "user", content: "A tide table, please" },
    { role: "assistant", content: wrapDocument("", table, { format: "md", canvas: true }) },
    { role: "user", content: "And as a PDF?" },
    {
      role: "assistant",
      content: "Here it is.",
      codeOutputs: { runs: [], files: [{ ...pdf, previewable: true }] },
    },
  );
  await screen.findByText("Here it is.");
  const [document, file] = [...window.document.querySelectorAll<HTMLElement>("[data-sender=assistant]")];
  await user.click(within(document!).getByRole("button", { name: "Copy" }));
  expect(await navigator.clipboard.readText()).toBe("# Tides\n\nThe sea falls twice a day.");
  await user.click(within(file!).getByRole("button", { name: "Copy" }));
  expect(await navigator.clipboard.readText()).toBe("Here it is.");
});

test("a typed /compact is answered in the window and never reaches the model", async () => {
  scriptReplies(service, "Hello.");
  act(() => startChat("Hi", []));
  await expectStored("Hi", "Hello.");
  expect(sendMessage("/compact", [])).toBe(true);
  expect(useToasts.getState().toasts.at(-1)).toMatchObject({
    title: "Compaction isn't available here",
    description: "Zuvo manages the context for you in this view.",
  });
  expect(sentMessages(service)).toEqual([["user: Hi"]]);
});

test("switching the model after a reply that read from the prompt cache asks first", async () => {
  service.answer("GET /agent/v1/models", {
    models: [
      { id: "m", version: "Model M" },
      { id: "n", version: "Model N" },
    ],
  });
  await act(loadModelCatalogue);
  scriptReplies(service, [
    "Hi.",
    { type: "usage", promptTokens: 900, completionTokens: 2, cacheReadTokens: 800 },
  ]);
  act(() => startChat("Hello", []));
  await expectStored("Hello", "Hi.");
  await userEvent.click(screen.getByRole("button", { name: /^Model: Model M/ }));
  await userEvent.type(screen.getByRole("textbox", { name: "Search models" }), "Model N");
  await userEvent.click(
    within(screen.getByRole("dialog", { name: "Models" })).getByRole("button", { name: /Model N/ }),
  );
  expect(await screen.findByRole("alertdialog", { name: "Switch model?" })).toBeInTheDocument();
});
