/** Opening, creating and closing the one chat whose messages are in memory. */
import { CHAT_COLOR, type ChatSummary, createChat, fetchMessages, type NewChat } from "@/lib/platform/cloud";
import { setChatUnread } from "@/lib/session/conversations";
import { describeThrown } from "@/lib/platform/errors";
import { findChat, isOpenChat, NO_OPEN_CHAT, patchChat, useChats } from "./state";
import { editVersions, flushPendingWrite, hasPendingWrite, inChatQueue, keepsHistory } from "./write-back";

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

/** Opens a new chat at once and answers its id. Without history it lives on this page only. */
export function createConversation(fields: Omit<NewChat, "id" | "variant">): string {
  const { model, modelColor = CHAT_COLOR, title, projectId, avatarId } = fields;
  const id = crypto.randomUUID();
  const chat: ChatSummary = {
    id,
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
  const isKept = keepsHistory();
  leaveOpenChat();
  set({ ...NO_OPEN_CHAT, active: chat, synced: isKept });
  if (!isKept) return id;

  editVersions.set(id, 0);
  if (!projectId && !avatarId) set(({ conversations }) => ({ conversations: [chat, ...conversations] }));
  inChatQueue(id, async () => {
    const created = await createChat({ ...fields, id });
    editVersions.set(id, created.editVersion);
    patchChat(id, { ...created, id, title: created.title.trim() ? created.title : title });
  }).catch(() => {});
  return id;
}
