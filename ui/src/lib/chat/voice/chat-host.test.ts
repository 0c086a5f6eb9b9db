import { beforeEach, expect, test, vi } from "vitest";
import { clearActive, selectConversation, useChats } from "@/lib/chat/store";
import { type ChatSummary, setAuthStatus } from "@/lib/platform/cloud";
import { settingsStore } from "@/lib/settings";
import { installFakeBridge, installScriptedService, type ScriptedService } from "@/testing";
import { ChatVoiceHost } from "./chat-host";

let service: ScriptedService;

beforeEach(async () => {
  installFakeBridge();
  service = installScriptedService()
    .answer("GET /conversations/*/messages", { messages: [{ role: "user", content: "Hi", sortOrder: 0 }] })
    .answer("PUT /conversations/*/messages", { title: "Tides", updatedAt: "2026-01-01T00:00:00Z" });
  await settingsStore.hydrate();
  setAuthStatus("authenticated");
});

test("words that a call still holds when another chat opens are written to the call's chat", async () => {
  await selectConversation({ id: "tides", title: "Tides" } as ChatSummary);
  const host = new ChatVoiceHost();
  // What ending a call does: it hands over the turn that was still being settled.
  const stopWatching = host.beforeLeaving(() =>
    host.onTurn({ user: "When?", assistant: "Six." }, { name: "Voice" }),
  );

  await selectConversation({ id: "other", title: "Other" } as ChatSummary);
  host.onTurn({ user: "Late", assistant: "Too late." }, { name: "Voice" });

  await vi.waitUntil(() => service.requestsTo("PUT /conversations/*/messages").length > 0);
  const writes = service.requestsTo("PUT /conversations/*/messages");
  expect(writes.map(({ path }) => path)).toEqual(["/conversations/tides/messages"]);
  expect(
    (writes[0]?.body as { messages: { content: string }[] }).messages.map(({ content }) => content),
  ).toEqual(["Hi", "When?", "Six."]);
  expect(useChats.getState().messages.map(({ content }) => content)).toEqual(["Hi"]);
  stopWatching();
  clearActive();
});

test("a call started with no chat open keeps its exchanges in a chat of its own when another chat opens first", async () => {
  service.on("POST /conversations", ({ body }) => ({ ...(body as object), editVersion: 1 }));
  clearActive();
  const host = new ChatVoiceHost();
  await selectConversation({ id: "other", title: "Other" } as ChatSummary);
  host.onTurn({ user: "When is high tide?", assistant: "Six." }, { name: "Voice" });
  host.onTurn({ user: "And low?", assistant: "Noon." }, { name: "Voice" });

  await vi.waitUntil(() => service.requestsTo("PUT /conversations/*/messages").length === 2);
  const [created] = service.requestsTo("POST /conversations");
  const { id, title } = created?.body as { id: string; title: string };
  expect(title).toBe("When is high tide?");
  expect(service.requestsTo("PUT /conversations/*/messages").at(-1)).toMatchObject({
    path: `/conversations/${id}/messages`,
    body: { messages: ["When is high tide?", "Six.", "And low?", "Noon."].map((content) => ({ content })) },
  });
  expect(useChats.getState().active?.id).toBe("other");
  expect(useChats.getState().messages.map(({ content }) => content)).toEqual(["Hi"]);
  expect(useChats.getState().conversations[0]?.id).toBe(id);
  clearActive();
});
