/** The list of chats. A change shows at once; when the service refuses it, reloading the list undoes it. */
import {
  type ChatSummary,
  deleteChat,
  isSignedIn,
  listGlobalChats,
  renameChat,
  setChatPinned,
} from "@/lib/platform/cloud";
import { describeThrown } from "@/lib/platform/errors";
import { changeProjectChats, reloadProjectPageChats } from "./project-chats";
import { chatProjects } from "./projects";
import { findChat, isOpenChat, NO_CHATS, NO_OPEN_CHAT, patchChat, useChats } from "./state";
import { dropPendingWrite, flushPendingWrite, inChatQueue } from "./write-back";

const { getState: get, setState: set } = useChats;

let latestRefresh = 0;

function appended(chats: ChatSummary[], more: ChatSummary[]): ChatSummary[] {
  return [...chats, ...more.filter((chat) => !chats.some((known) => known.id === chat.id))];
}

async function readPages(count: number) {
  let { items: conversations, nextCursor } = await listGlobalChats();
  for (let read = 1; read < count && nextCursor; read++) {
    const page = await listGlobalChats(nextCursor);
    conversations = appended(conversations, page.items);
    nextCursor = page.nextCursor;
  }
  return { conversations, nextCursor, listError: undefined };
}

export async function refreshList(): Promise<void> {
  const refresh = ++latestRefresh;
  if (!isSignedIn()) return set(NO_CHATS);
  set({ listLoading: true });
  const list = await readPages(get().pageCount).catch((error: unknown) => ({
    conversations: [],
    nextCursor: undefined,
    listError: describeThrown(error, "Failed to load chats"),
  }));
  if (refresh === latestRefresh) set({ ...list, listLoading: false });
}

export async function loadMoreChats(): Promise<void> {
  const { nextCursor, loadingMore } = get();
  if (!nextCursor || loadingMore) return;
  set({ loadingMore: true });
  const page = await listGlobalChats(nextCursor).catch(() => undefined);
  if (!page || !isSignedIn()) return set({ loadingMore: false, nextCursor: undefined });
  set(({ conversations, pageCount }) => ({
    conversations: appended(conversations, page.items),
    nextCursor: page.nextCursor,
    pageCount: pageCount + 1,
    loadingMore: false,
  }));
}

export function dropFromList(id: string): void {
  const others = (chats: ChatSummary[]) => chats.filter((chat) => chat.id !== id);
  set(({ conversations }) => ({ conversations: others(conversations) }));
  changeProjectChats(others);
}

/** Reloads the lists that showed a change the service refused, which undoes it there. */
async function undoRefused(projectId: string | undefined): Promise<void> {
  await Promise.all([refreshList(), projectId && reloadProjectPageChats(projectId)]);
}

export async function renameConversation(id: string, givenTitle: string): Promise<void> {
  const title = givenTitle.trim();
  if (!title) return;
  const { projectId } = findChat(id) ?? {};
  patchChat(id, { title });
  // A write that waits would otherwise reach the service after the new title, with the old one.
  flushPendingWrite();
  await inChatQueue(id, () => renameChat(id, title)).then(
    (chat) => patchChat(id, { title: chat.title || title }),
    () => undoRefused(projectId),
  );
}

export async function setConversationPinned(id: string, isPinned: boolean): Promise<void> {
  const { projectId } = findChat(id) ?? {};
  patchChat(id, { isPinned, pinnedAt: isPinned ? Date.now() : undefined });
  await inChatQueue(id, () => setChatPinned(id, isPinned)).catch(() => undoRefused(projectId));
}

/** Only marks the row; the share dialog makes the request. */
export function setConversationShared(id: string, isShared: boolean): void {
  patchChat(id, { isShared });
}

export async function deleteConversation(id: string): Promise<void> {
  const { projectId } = findChat(id) ?? {};
  dropFromList(id);
  if (isOpenChat(id)) {
    dropPendingWrite();
    set(NO_OPEN_CHAT);
  }
  await inChatQueue(id, () => deleteChat(id)).then(
    () => projectId && chatProjects.adjustCounts(projectId, { chats: -1 }),
    () => undoRefused(projectId),
  );
}
