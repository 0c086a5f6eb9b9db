/** The service's calls for the conversations that it keeps. */
import { withoutAbsent } from "@/lib/base/json";
import { ApiError } from "./api-error";
import { CHAT_COLOR, type ChatMessage, type ChatSummary, type ShareRecord } from "./chat-records";
import { serviceJson, servicePath } from "./http-client";
import { fromStored, type StoredMessage, toMilliseconds, toStored } from "./stored-messages";

export class ConversationEditConflictError extends Error {
  override name = "ConversationEditConflictError";
  override message = "This conversation changed since generation started.";
}

export interface ChatPage {
  items: ChatSummary[];
  nextCursor?: string;
}

export interface NewChat extends Pick<ChatSummary, "id" | "model" | "title"> {
  variant?: ChatSummary["variant"];
  modelColor?: string;
  projectId?: string;
  avatarId?: string;
}

export interface SyncOptions {
  /** Replaces the stored messages from this position on, and keeps those before it. */
  fromSortOrder?: number;
  title?: string;
  ifEditVersion?: number;
}

type StoredSummary = Partial<Omit<ChatSummary, "updatedAt" | "pinnedAt">> & {
  id: string;
  updatedAt?: string;
  pinnedAt?: string | null;
};

function toSummary(stored: StoredSummary): ChatSummary {
  return withoutAbsent({
    id: stored.id,
    title: stored.title ?? "",
    variant: stored.variant ?? "chat",
    model: stored.model ?? "",
    modelColor: stored.modelColor ?? CHAT_COLOR,
    updatedAt: toMilliseconds(stored.updatedAt) ?? Date.now(),
    messageCount: stored.messageCount ?? 0,
    isPinned: stored.isPinned ?? false,
    pinnedAt: toMilliseconds(stored.pinnedAt),
    isShared: stored.isShared ?? false,
    editVersion: stored.editVersion ?? 0,
    projectId: stored.projectId ?? undefined,
  });
}

async function listChats(filter: Record<string, string>, cursor?: string): Promise<ChatPage> {
  const query = new URLSearchParams({ variant: "chat", ...filter, ...(cursor && { cursor }) });
  const page = await serviceJson<{ items: StoredSummary[]; nextCursor?: string | null }>(
    `/conversations?${query}`,
  );
  return { items: page.items.map(toSummary), nextCursor: page.nextCursor ?? undefined };
}

async function change(method: string, path: string, body: object): Promise<ChatSummary> {
  return toSummary(await serviceJson(path, { method, body }));
}

export const listGlobalChats = (cursor?: string) => listChats({ globalOnly: "true", limit: "20" }, cursor);
export const listProjectChats = (projectId: string, cursor?: string) =>
  listChats({ projectId, limit: "50" }, cursor);
export const listAvatarChats = async (avatarId: string) => (await listChats({ avatarId, limit: "20" })).items;

export const createChat = (chat: NewChat) =>
  change("POST", "/conversations", { variant: "chat", modelColor: CHAT_COLOR, ...chat });
export const renameChat = (id: string, title: string) =>
  change("PATCH", servicePath`/conversations/${id}`, { title });
export const setChatPinned = (id: string, isPinned: boolean) =>
  change("PATCH", servicePath`/conversations/${id}`, { isPinned });
export const deleteChat = (id: string) =>
  serviceJson<void>(servicePath`/conversations/${id}`, { method: "DELETE" });
export const truncateMessages = (id: string, fromSortOrder: number) =>
  change("POST", servicePath`/conversations/${id}/messages/truncate`, { fromSortOrder });

export const getChatShare = (id: string) => serviceJson<ShareRecord>(servicePath`/conversations/${id}/share`);
export const setChatShare = (id: string, enabled: boolean) =>
  serviceJson<ShareRecord>(servicePath`/conversations/${id}/share`, { method: "PUT", body: { enabled } });

/** The newest hundred messages. */
export async function fetchMessages(id: string): Promise<{ messages: ChatMessage[]; hasOlder: boolean }> {
  const page = await serviceJson<{ messages: StoredMessage[]; nextCursor?: unknown }>(
    servicePath`/conversations/${id}/messages?limit=100`,
  );
  return { messages: page.messages.map(fromStored), hasOlder: Boolean(page.nextCursor) };
}

export async function syncMessages(
  id: string,
  messages: ChatMessage[],
  { fromSortOrder, title, ifEditVersion }: SyncOptions = {},
): Promise<ChatSummary> {
  try {
    return await change("PUT", servicePath`/conversations/${id}/messages`, {
      messages: messages.map(toStored),
      fromSortOrder: fromSortOrder || undefined,
      title: title || undefined,
      ifEditVersion,
    });
  } catch (error) {
    throw error instanceof ApiError && error.status === 409 ? new ConversationEditConflictError() : error;
  }
}
