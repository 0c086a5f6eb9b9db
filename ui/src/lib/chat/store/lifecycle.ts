import { finishBeforeLogOut } from "@/lib/platform/cloud";
import { type ConversationEvent, subscribeToConversations } from "@/lib/platform/cloud/conversation-socket";
import { useNavigation } from "@/lib/platform/navigation";
import { readStored, writeStored } from "@/lib/base/storage";
import { refreshAvatars } from "./avatars";
import { dropFromList, refreshList } from "./list";
import { selectConversation } from "./open-chat";
import { forgetProjectChats } from "./project-chats";
import { chatProjects } from "./projects";
import { type ChatsState, findChat, patchChat, useChats } from "./state";
import { dropPendingWrite, finishWrites, flushPendingWrite } from "./write-back";

const OPEN_CHAT_KEY = "zuvo_chat_active_v1";
const LEGACY_OPEN_CHAT_KEY = "zuvo_home_active_chat_v1";

function applyLiveEvent({ type, conversationId, title }: ConversationEvent): void {
  if (type === "conversation-deleted") dropFromList(conversationId);
  else if (!findChat(conversationId)) void refreshList();
  else if (title) patchChat(conversationId, { title });
}

/** Once per sign-in, when the list first has chats: the chat open at the last close opens again. */
function reopenLastChat(): () => void {
  const reopen = ({ active, conversations }: ChatsState): boolean => {
    if (conversations.length === 0) return false;
    if (active) return true;
    const storedId = readStored(OPEN_CHAT_KEY) ?? readStored(LEGACY_OPEN_CHAT_KEY);
    const chat = conversations.find(({ id }) => id === storedId);
    writeStored(LEGACY_OPEN_CHAT_KEY, undefined);
    writeStored(OPEN_CHAT_KEY, chat?.id);
    if (chat) void selectConversation(chat);
    return true;
  };
  if (reopen(useChats.getState())) return () => {};
  const stop = useChats.subscribe((state) => {
    if (reopen(state)) stop();
  });
  return stop;
}

/** While signed out, each of these empties its store. */
const refreshAll = () => Promise.all([refreshList(), chatProjects.refresh(), refreshAvatars()]);

function retryWhenOffline(): void {
  if (useChats.getState().listError) void refreshAll();
}

/** Loads the chat area and keeps it up to date. Call it at sign-in, and what it returns at sign-out. */
export function startChats(): () => void {
  const stopReopening = reopenLastChat();
  void refreshAll();
  const stopLiveUpdates = subscribeToConversations(applyLiveEvent);
  const stopRemembering = useChats.subscribe(({ active }, before) => {
    if (active?.id !== before.active?.id) writeStored(OPEN_CHAT_KEY, active?.id);
  });
  const listening = new AbortController();
  window.addEventListener("focus", retryWhenOffline, { signal: listening.signal });
  window.addEventListener("online", retryWhenOffline, { signal: listening.signal });
  window.addEventListener("pagehide", flushPendingWrite, { signal: listening.signal });
  const stopFinishing = finishBeforeLogOut(finishWrites);

  return () => {
    listening.abort();
    stopFinishing();
    stopReopening();
    stopLiveUpdates();
    stopRemembering();
    dropPendingWrite();
    forgetProjectChats();
    useNavigation.setState({
      chatProjectId: undefined,
      avatarSelection: undefined,
      newChatProjectDialogOpen: false,
      shareChatId: undefined,
    });
    void refreshAll();
  };
}
