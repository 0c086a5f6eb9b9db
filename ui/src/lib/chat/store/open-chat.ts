/** Opening, creating and closing the one chat whose messages are in memory. */
import {
  CHAT_COLOR,
  type ChatMessage,
  type ChatSummary,
  createChat,
  fetchMessages,
  type NewChat,
  syncMessages,
} from "@/lib/platform/cloud";
import { setChatUnread } from "@/lib/session/conversations";
import { describeThrown } from "@/lib/platform/errors";
import { addProjectChat } from "./project-chats";
import { findChat, isOpenChat, NO_OPEN_CHAT, patchChat, useChats } from "./state";
import {
  editVersions,
  flushPendingWrite,
  hasPendingWrite,
  inChatQueue,
  keepsHistory,
  takeWriteAnswer,
} from "./write-back";

const { setState: set } = useChats;

const leavingListeners = new Set<() => void>();

/** The listener runs while the chat is still open, so what it changes is stored. Answers how to remove it. */
export function onLeavingChat(listener: () => void): () => void {
  leavingListeners.add(listener);
  return () => leavingListeners.delete(listener);
}

function leaveOpenChat(): void {
  leavingListeners.forEach((listener) => listener());
  flushPendingWrite();
}

export async function selectConversation(chat: ChatSummary): Promise<void> {
  const { id } = chat;
  leaveOpenChat();
  setChatUnread(id, false);
  set({ ...NO_OPEN_CHAT, active: chat, loading: true });
  try {
    // In the queue, so that a write still on its way is part of what is read.
    const loaded = await inChatQueue(id, () => fetchMessages(id));
    editVersions.set(id, Math.max(editVersions.get(id) ?? 0, findChat(id)?.editVersion ?? 0));
    if (isOpenChat(id)) set({ ...loaded, loading: false, synced: true });
  } catch (error) {
    if (isOpenChat(id)) set({ loading: false, error: describeThrown(error, "Failed to load messages") });
  }
}

/** Takes what another window or device wrote, unless a change made here would be lost. */
export async function reloadMessages(id: string): Promise<void> {
  const isAtRest = () => isOpenChat(id) && !hasPendingWrite();
  if (!isAtRest()) return;
  const loaded = await inChatQueue(id, () => fetchMessages(id)).catch(() => undefined);
  if (!loaded || !isAtRest()) return;
  // The other writer raised the version, and the answer does not say to what.
  editVersions.delete(id);
  set({ ...loaded, synced: true, error: undefined });
}

export function clearActive(): void {
  leaveOpenChat();
  set(NO_OPEN_CHAT);
}

type ChatFields = Omit<NewChat, "id" | "variant">;

function summaryOf({ model, modelColor = CHAT_COLOR, title, projectId }: ChatFields): ChatSummary {
  return {
    id: crypto.randomUUID(),
    title,
    variant: "chat",
    model,
    modelColor,
    projectId,
    updatedAt: Date.now(),
    messageCount: 0,
    isPinned: false,
    isShared: false,
    editVersion: 0,
  };
}

/** Lists the chat and asks the service to make it; what is written to it later queues behind. Answers its id. */
function storeConversation(chat: ChatSummary, fields: ChatFields): string {
  const { id, title } = chat;
  editVersions.set(id, 0);
  if (fields.projectId) addProjectChat(chat);
  else if (!fields.avatarId) set(({ conversations }) => ({ conversations: [chat, ...conversations] }));
  inChatQueue(id, async () => {
    const created = await createChat({ ...fields, id });
    editVersions.set(id, created.editVersion);
    patchChat(id, { ...created, id, title: created.title.trim() ? created.title : title });
  }).catch(() => {});
  return id;
}

/** Opens a new chat at once and answers its id. Without history it lives on this page only. */
export function createConversation(fields: ChatFields): string {
  const chat = summaryOf(fields);
  const isKept = keepsHistory();
  leaveOpenChat();
  set({ ...NO_OPEN_CHAT, active: chat, synced: isKept });
  if (isKept) storeConversation(chat, fields);
  return chat.id;
}

/**
 * Writes `messages` to a chat that stays out of view, so that the one open is left as it is: a new chat when
 * `id` is absent, else the one made so before. Answers its id. Without history there is nowhere to keep it.
 */
export function writeUnopenedChat(
  id: string | undefined,
  fields: ChatFields,
  messages: ChatMessage[],
): string {
  if (!keepsHistory()) return id ?? crypto.randomUUID();
  const chatId = id ?? storeConversation(summaryOf(fields), fields);
  inChatQueue(chatId, async () => {
    const written = await syncMessages(chatId, messages, { ifEditVersion: editVersions.get(chatId) });
    takeWriteAnswer(chatId, written);
  }).catch(() => {});
  return chatId;
}
