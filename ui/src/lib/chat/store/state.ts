import { create } from "zustand";
import type { Attachment } from "@/lib/composer/attachments/kinds";
import type { ChatMessage, ChatSummary } from "@/lib/platform/cloud";
import { changeProjectChats, findProjectChat } from "./project-chats";

export interface ChatsState {
  /** The chats outside projects and avatars, in the service's order. */
  conversations: ChatSummary[];
  /** Why the list could not be loaded. */
  listError: string | undefined;
  listLoading: boolean;
  nextCursor: string | undefined;
  pageCount: number;
  loadingMore: boolean;

  /** The open chat, which need not be in the list. */
  active: ChatSummary | undefined;
  messages: ChatMessage[];
  /** The service holds messages from before the loaded ones. */
  hasOlder: boolean;
  loading: boolean;
  /** Why the messages could not be loaded. */
  error: string | undefined;
  /** False until the messages are the service's; writing before that would erase them there. */
  synced: boolean;
  /** What the chat was started with, until the chat view has sent it. */
  initialPrompt: { text: string; attachments: Attachment[] } | undefined;
}

export const NO_OPEN_CHAT = {
  active: undefined,
  messages: [],
  hasOlder: false,
  loading: false,
  error: undefined,
  synced: false,
  initialPrompt: undefined,
} satisfies Partial<ChatsState>;

export const NO_CHATS: ChatsState = {
  ...NO_OPEN_CHAT,
  conversations: [],
  listError: undefined,
  listLoading: false,
  nextCursor: undefined,
  pageCount: 1,
  loadingMore: false,
};

export const useChats = create(() => NO_CHATS);

export const isOpenChat = (id: string) => useChats.getState().active?.id === id;

export function findChat(id: string): ChatSummary | undefined {
  const { active, conversations } = useChats.getState();
  if (active?.id === id) return active;
  return conversations.find((chat) => chat.id === id) ?? findProjectChat(id);
}

/** Changes a chat's summary wherever it is held. */
export function patchChat(id: string, patch: Partial<ChatSummary>): void {
  const patched = (chat: ChatSummary) => (chat.id === id ? { ...chat, ...patch } : chat);
  useChats.setState(({ active, conversations }) => ({
    active: active && patched(active),
    conversations: conversations.map(patched),
  }));
  changeProjectChats((chats) => chats.map(patched));
}
