import { createServer } from "node:http";
import type { AddressInfo } from "node:net";
import { Server } from "socket.io";
import { afterEach, beforeEach, expect, onTestFinished, test, vi } from "vitest";
import { logOut, setAuthStatus } from "@/lib/platform/cloud";
import { codeConversations } from "@/lib/session/conversations";
import { navigation } from "@/lib/platform/navigation";
import { sessionStore } from "@/lib/session";
import { settingsStore } from "@/lib/settings";
import {
  deferred,
  type FakeBridge,
  installFakeBridge,
  installMemoryStorage,
  installScriptedService,
  type ScriptedService,
} from "@/testing";
import {
  appendMessages,
  appendVoiceTurn,
  beginTurn,
  clearActive,
  refreshList,
  renameConversation,
  selectConversation,
  setLastAssistantContent,
  startChat,
  startChats,
  updateLastAssistant,
  useChats,
} from ".";
import { startCodeMirror } from "./code-mirror";
import { NO_CHATS } from "./state";

let bridge: FakeBridge;
let service: ScriptedService;

const listing = (...titles: string[]) => ({
  items: titles.map((title) => ({ id: title, title, editVersion: 4 })),
});
const titles = () => useChats.getState().conversations.map(({ title }) => title);
const writes = () => service.requestsTo("PUT /conversations/*/messages").map(({ body }) => body);

beforeEach(() => {
  bridge = installFakeBridge();
  service = installScriptedService().answer("GET /conversations", listing("a", "b"));
  useChats.setState(NO_CHATS);
  setAuthStatus("authenticated");
});

afterEach(() => void vi.useRealTimers());

async function openChatWithOlderMessages(): Promise<void> {
  service.answer("GET /conversations/a/messages", {
    messages: [{ sortOrder: 40, role: "user", content: "Hi" }],
    nextCursor: "older",
  });
  await refreshList();
  await selectConversation(useChats.getState().conversations[0]!);
  vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout"] });
}

test("a turn is stored as interrupted, then once for all its pieces, each write on the version before it", async () => {
  await openChatWithOlderMessages();
  const firstWrite = deferred();
  service.on("PUT /conversations/a/messages", () => firstWrite.promise);
  beginTurn("a", "Again", "model");
  await vi.advanceTimersByTimeAsync(400);
  for (let piece = 0; piece < 50; piece++) updateLastAssistant("a", "x");
  await vi.advanceTimersByTimeAsync(400);
  firstWrite.resolve({ id: "a", editVersion: 5 });

  await expect.poll(writes).toMatchObject([
    {
      fromSortOrder: 40,
      ifEditVersion: 4,
      messages: [{}, {}, { content: expect.stringMatching(/^zuvo-turn-error:.*interrupted/) }],
    },
    {
      fromSortOrder: 40,
      ifEditVersion: 5,
      messages: [{ content: "Hi" }, { content: "Again" }, { content: "x".repeat(50) }],
    },
  ]);
});

test("every reply stays stored as interrupted while it streams", async () => {
  vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout"] });
  startChat("Hello", []);
  const { id } = useChats.getState().active!;
  const interrupted = { content: expect.stringMatching(/^zuvo-turn-error:.*interrupted/) };
  for (const [question, reply] of [
    ["Hello", "Half a reply"],
    ["Again", "Another reply"],
  ] as const) {
    beginTurn(id, question, "model");
    await vi.advanceTimersByTimeAsync(400);
    setLastAssistantContent(id, reply.slice(0, 6), { streaming: true });
    await vi.advanceTimersByTimeAsync(400);
    setLastAssistantContent(id, reply);
    await vi.advanceTimersByTimeAsync(400);
  }
  await expect
    .poll(writes)
    .toMatchObject([
      { messages: [{ content: "Hello" }, interrupted] },
      { messages: [{ content: "Hello" }, { content: "Half a reply" }] },
      { messages: [{}, {}, { content: "Again" }, interrupted] },
      { messages: [{}, {}, { content: "Again" }, { content: "Another reply" }] },
    ]);
});

test("logging out lets a chat's last write reach the service before the session ends", async () => {
  await startChatsOffline();
  await openChatWithOlderMessages();
  const reached: string[] = [];
  service
    .on("PUT /conversations/a/messages", ({ headers }) => {
      reached.push(`write with ${headers.get("Authorization")}`);
      return { id: "a", editVersion: 5 };
    })
    .answer("GET /account/devices", { devices: [{ kind: "desktop", id: "here", isCurrent: true }] })
    .on("POST /account/devices/*/*/logout", () => (reached.push("session ended"), { current: true }));
  appendMessages("a", "Thanks", "Any time", "model");
  await logOut();
  expect(reached).toEqual(["write with Bearer access", "session ended"]);
  expect(writes()).toMatchObject([
    { messages: [{ content: "Hi" }, { content: "Thanks" }, { content: "Any time" }] },
  ]);
});

test("a rename that the service refuses is undone", async () => {
  await refreshList();
  const renaming = renameConversation("a", " New ");
  expect(titles()).toEqual(["New", "b"]);
  await renaming;
  expect(titles()).toEqual(["a", "b"]);
});

test("with history off a chat lives on the page only", async () => {
  settingsStore.set((current) => ({ ...current, app: { ...current.app, saveHistory: false } }));
  onTestFinished(() =>
    settingsStore.set((current) => ({ ...current, app: { ...current.app, saveHistory: true } })),
  );
  vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout"] });
  startChat("", [{ id: "1", name: "a.png", contentType: "image/png", dataBase64: "" }]);
  beginTurn(useChats.getState().active!.id, "", "model");
  await vi.runAllTimersAsync();
  expect([useChats.getState().active?.title, service.requests]).toEqual(["New chat", []]);
});

test("a voice chat is named after the first 48 characters of what was said, never half of one", () => {
  appendVoiceTurn(`${"a".repeat(47)}🌊 and the rest`, "Hello");
  expect(useChats.getState().active?.title).toBe(`${"a".repeat(47)}🌊`);
  clearActive();
  appendVoiceTurn("  ", "Hello");
  expect(useChats.getState().active?.title).toBe("Voice chat");
});

test("the list follows a real socket server", async () => {
  const http = createServer();
  const server = new Server(http);
  onTestFinished(() => server.close());
  await new Promise<void>((listening) => http.listen(0, "127.0.0.1", listening));
  bridge.serviceUrl = `http://127.0.0.1:${(http.address() as AddressInfo).port}`;
  const conversations = server.of("/conversations");
  const connected = new Promise((resolve) =>
    conversations.on("connection", (socket) => resolve(socket.handshake.auth)),
  );

  vi.stubGlobal("window", new EventTarget());
  const stop = startChats();
  expect(await connected).toEqual({ token: "access" });
  await expect.poll(titles).toEqual(["a", "b"]);

  conversations.emit("conversation-event", { type: "title", conversationId: "a", title: "Named" });
  conversations.emit("conversation-event", { type: "conversation-deleted", conversationId: "b" });
  await expect.poll(titles).toEqual(["Named"]);
  service.answer("GET /conversations", listing("c"));
  conversations.emit("conversation-event", { type: "created", conversationId: "c" });
  await expect.poll(titles).toEqual(["c"]);

  setAuthStatus("unauthenticated");
  stop();
  await expect.poll(() => conversations.sockets.size).toBe(0);
});

/** Starts the chat area of a page with no socket server to reach, until the test ends. */
async function startChatsOffline(): Promise<void> {
  const http = createServer((_request, response) => void response.writeHead(404).end());
  onTestFinished(() => void http.close());
  await new Promise<void>((listening) => http.listen(0, "127.0.0.1", listening));
  bridge.serviceUrl = `http://127.0.0.1:${(http.address() as AddressInfo).port}`;
  vi.stubGlobal("window", new EventTarget());
  onTestFinished(startChats());
}

test("the chat left open opens again once the list loads, even after an offline start", async () => {
  installMemoryStorage().set("zuvo_chat_active_v1", "b");
  service.on("GET /conversations", () => Promise.reject(new TypeError("Failed to fetch")));
  await startChatsOffline();
  await expect.poll(() => useChats.getState().listError).toBe("Failed to fetch");

  service
    .answer("GET /conversations", listing("a", "b"))
    .answer("GET /conversations/b/messages", { messages: [] });
  window.dispatchEvent(new Event("online"));
  await expect.poll(() => useChats.getState().active?.id).toBe("b");
  expect(service.requestsTo("GET /conversations/b/messages")).toHaveLength(1);
});

test("a new chat takes the service's record of it, but keeps its own title over a blank one", async () => {
  service
    .answer("POST /conversations", { title: " ", model: "m", isPinned: true, editVersion: 3 })
    .answer("PUT /conversations/*/messages", { title: "Plums", editVersion: 4 });
  await refreshList();
  startChat("Plant the plums", []);
  const { id } = useChats.getState().active!;
  await expect.poll(() => useChats.getState().conversations[0]?.isPinned).toBe(true);
  expect(useChats.getState().conversations[0]).toMatchObject({
    id,
    title: "Plant the plums",
    editVersion: 3,
  });
  expect(useChats.getState().active).toMatchObject({ isPinned: true, editVersion: 3 });
});

test("a code conversation is mirrored once its run has ended, and takes the service's title", async () => {
  service.answer("PUT /conversations/code/messages", { id: "code", title: "A Better Title" });
  codeConversations.forMessage("/project", "code", "Fix it");
  navigation.showConversation("code");
  onTestFinished(startCodeMirror());
  sessionStore.appendUserTurn({ conversationId: "code", who: "You", avatar: "Y", text: "Fix it" });
  sessionStore.appendHiddenTurn("code", "Not for the user");
  sessionStore.startRun({ runId: "run", conversationId: "code", prompt: "Fix it", mode: "Auto" });
  sessionStore.ingestEvent({ type: "text_delta", payload: { run_id: "run", text: "Fixed" } });
  sessionStore.ingestEvent({ type: "run_complete", payload: { run_id: "run" } });

  await expect.poll(() => codeConversations.findAnywhere("code")?.title).toBe("A Better Title");
  expect(writes()).toMatchObject([{ messages: [{ content: "Fix it" }, { content: "Fixed" }] }]);
});
