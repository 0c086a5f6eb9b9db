/** Changes to the open chat's messages. A change meant for a chat that is no longer open is dropped. */
import {
  type ChatAttachment,
  type ChatMessage,
  type GeneratedImage,
  truncateMessages,
  type TurnError,
} from "@/lib/platform/cloud";
import { toTurnError } from "@/lib/platform/cloud/stored-messages";
import { isPlaceholderTitle, titleFromMessage } from "@/lib/session/conversations";
import { withoutAbsent } from "@/lib/base/json";
import { currentBackend } from "@/lib/settings";
import { findChat, isOpenChat, patchChat, useChats } from "./state";
import { isDerivedTitle } from "./titles";
import { flushPendingWrite, inChatQueue, keepsHistory, scheduleWrite, takeWriteAnswer } from "./write-back";

export const INTERRUPTED_REPLY = "This reply was interrupted before it finished. Try again.";

type Messages = ChatMessage[];
type NewMessage = Omit<ChatMessage, "id" | "createdAt">;

function withMessage(messages: Messages, message: NewMessage): Messages {
  const id = (messages.at(-1)?.id ?? 0) + 1;
  return [...messages, withoutAbsent({ ...message, id, createdAt: Date.now() })];
}

const endsInReply = (messages: Messages) => messages.at(-1)?.role === "assistant";
const withoutReply = (messages: Messages) => (endsInReply(messages) ? messages.slice(0, -1) : messages);

function withoutEmptyReply(messages: Messages): Messages {
  const last = messages.at(-1);
  const holdsSomething = last?.content.trim() || last?.generatedImages?.length || last?.codeOutputs;
  return holdsSomething ? messages : withoutReply(messages);
}

/** Changes the last message when it is a reply, and adds a reply otherwise. */
function withReply(messages: Messages, change: (reply: ChatMessage) => Partial<ChatMessage>): Messages {
  const ready = endsInReply(messages) ? messages : withMessage(messages, { role: "assistant", content: "" });
  return ready.map((message, index) =>
    index === ready.length - 1 ? { ...message, ...change(message) } : message,
  );
}

function update(id: string | undefined, change: (messages: Messages) => Messages): Messages | undefined {
  if (!id || !isOpenChat(id)) return undefined;
  const messages = change(useChats.getState().messages);
  useChats.setState({ messages });
  return messages;
}

function updateAndWrite(id: string, change: (messages: Messages) => Messages): void {
  const messages = update(id, change);
  if (messages) scheduleWrite(messages);
}

/** If the application closes before the reply is written, this is what the stored chat will say. */
function writeAsInterrupted(messages: Messages): void {
  scheduleWrite(withReply(messages, () => ({ turnError: toTurnError(INTERRUPTED_REPLY) })));
}

export function beginTurn(
  id: string,
  text: string,
  model: string,
  modelLabel?: string,
  attachments?: ChatAttachment[],
): void {
  const messages = update(id, (before) => {
    const asked = withMessage(withoutEmptyReply(before), { role: "user", content: text, model, attachments });
    return withMessage(asked, { role: "assistant", content: "", model, modelLabel });
  });
  if (!messages) return;
  writeAsInterrupted(messages);
  const title = findChat(id)?.title ?? "";
  patchChat(id, {
    updatedAt: Date.now(),
    messageCount: messages.at(-1)?.id ?? 0,
    title: isPlaceholderTitle(title) && text.trim() ? titleFromMessage(text) : title,
  });
}

export function addUserMessage(content: string, model?: string): void {
  update(useChats.getState().active?.id, (messages) =>
    withMessage(withoutEmptyReply(messages), { role: "user", content, model }),
  );
}

export function ensureAssistantTurn(model?: string): void {
  update(useChats.getState().active?.id, (messages) =>
    withReply(messages, (reply) => ({ model: reply.model ?? model })),
  );
}

/** Appends streamed text to the reply. */
export function updateLastAssistant(id: string, text: string, model?: string): void {
  updateAndWrite(id, (messages) =>
    withReply(messages, (reply) => ({ content: reply.content + text, model: model ?? reply.model })),
  );
}

export interface ReplyDetails extends Pick<
  ChatMessage,
  "model" | "generatedImages" | "usage" | "codeOutputs"
> {
  /** More is coming. */
  streaming?: boolean;
}

export function setLastAssistantContent(id: string, content: string, details: ReplyDetails = {}): void {
  const { model, generatedImages, usage, codeOutputs, streaming } = details;
  const messages = update(id, (before) =>
    withReply(before, (reply) => ({
      content,
      model: model ?? reply.model,
      generatedImages,
      usage,
      codeOutputs,
      turnError: undefined,
    })),
  );
  if (!messages) return;
  // Until it ends, a reply stays stored as interrupted: after a crash it is offered again, other windows
  // follow its live turn meanwhile, and the service names a new chat after the whole first reply.
  if (streaming) return;
  const [first, second] = messages.filter((message) => message.role === "user");
  const namesItself = first && !second && !useChats.getState().hasOlder && currentBackend() === "ollama";
  // A title that was generated or typed meanwhile, or before a retry of this exchange, stays.
  const keepsDerivedTitle = namesItself && isDerivedTitle(findChat(id)?.title ?? "", first.content);
  scheduleWrite(messages, keepsDerivedTitle ? titleFromMessage(first.content) : undefined);
}

/** The messages followed by a question and its answer. */
export function withExchange(messages: Messages, userText: string, assistantText: string, model?: string) {
  return withMessage(withMessage(messages, { role: "user", content: userText, model }), {
    role: "assistant",
    content: assistantText,
    model,
  });
}

export function appendMessages(id: string, userText: string, assistantText: string, model?: string): void {
  updateAndWrite(id, (messages) => withExchange(messages, userText, assistantText, model));
}

export function appendAssistantMessage(
  id: string,
  content: string,
  model?: string,
  generatedImages?: GeneratedImage[],
): void {
  updateAndWrite(id, (messages) =>
    withMessage(messages, { role: "assistant", content, model, generatedImages }),
  );
}

export function setTurnError(id: string, error: TurnError | string): void {
  updateAndWrite(id, (messages) =>
    withReply(messages, () => ({ content: "", turnError: toTurnError(error) })),
  );
}

export function removeLastAssistantTurn(id: string): void {
  updateAndWrite(id, withoutReply);
}

export function skipFailedTurn(id: string): void {
  updateAndWrite(id, (messages) => (messages.at(-1)?.turnError ? withoutReply(messages) : messages));
}

export function rollbackLastTurn(id: string): void {
  updateAndWrite(id, (messages) => withoutReply(messages).slice(0, -1));
}

export function updateLastUserAttachments(id: string, attachments: ChatAttachment[]): void {
  const messages = update(id, (before) => {
    const asked = before.findLast((message) => message.role === "user");
    return before.map((message) => (message === asked ? { ...message, attachments } : message));
  });
  if (!messages) return;
  // Sent now: a reply that streams without a pause would keep putting the write off.
  writeAsInterrupted(messages);
  flushPendingWrite();
}

/** Keeps the messages whose id is at most `messageId`. Rejects when the service did not follow. */
export async function truncateFrom(id: string, messageId: number): Promise<void> {
  flushPendingWrite();
  if (keepsHistory() && useChats.getState().synced) {
    await inChatQueue(id, async () => takeWriteAnswer(id, await truncateMessages(id, messageId)));
  }
  update(id, (messages) => messages.filter((message) => message.id <= messageId));
}
