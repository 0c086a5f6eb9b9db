/** Moving about in the chat area. It shows the open chat, else the avatars, else a project, else the launcher. */
import type { Attachment } from "@/lib/composer/attachments/kinds";
import type { ChatSummary } from "@/lib/platform/cloud";
import { type NavigationState, useNavigation } from "@/lib/platform/navigation";
import { settingsStore } from "@/lib/settings";
import { avatarIdOfChat, rememberChatAvatar } from "./avatars";
import { appendMessages, withExchange } from "./messages";
import { clearActive, createConversation, selectConversation, writeUnopenedChat } from "./open-chat";
import { chatProjects } from "./projects";
import { isOpenChat, useChats } from "./state";
import { startTitle } from "./titles";

const VOICE_TITLE_LIMIT = 48;

const activeModelId = () => settingsStore.get().model.activeModelId;

function goTo(
  screen: "run" | "launcher",
  chatProjectId?: string,
  avatarSelection?: NavigationState["avatarSelection"],
): void {
  if (screen === "launcher") clearActive();
  useNavigation.setState({ area: "chat", mode: "Chat", screen, chatProjectId, avatarSelection });
}

export const showLauncher = () => goTo("launcher");
export const showChatProject = (projectId: string) => goTo("launcher", projectId);

/** One avatar's page, or the list of all. */
export const showAvatars = (avatarId?: string) => goTo("launcher", undefined, { id: avatarId });

export function openChat(chat: ChatSummary, avatarId = avatarIdOfChat(chat.id)): void {
  if (avatarId) rememberChatAvatar(chat.id, avatarId);
  if (!isOpenChat(chat.id) || useChats.getState().error) void selectConversation(chat);
  goTo("run", chat.projectId, avatarId ? { id: avatarId } : undefined);
}

/** Opens a new chat and leaves its first message in `initialPrompt` for the chat view to send. */
export function startChat(
  text: string,
  attachments: Attachment[],
  { projectId, avatarId }: { projectId?: string; avatarId?: string } = {},
): void {
  if (!text.trim() && attachments.length === 0) return;
  const id = createConversation({ model: activeModelId(), title: startTitle(text), projectId, avatarId });
  if (avatarId) rememberChatAvatar(id, avatarId);
  if (projectId) chatProjects.adjustCounts(projectId, { chats: 1 });
  useChats.setState({ initialPrompt: { text, attachments } });
  goTo("run", projectId, avatarId ? { id: avatarId } : undefined);
}

export function consumeInitialPrompt(): void {
  useChats.setState({ initialPrompt: undefined });
}

const voiceTitle = (userText: string) =>
  [...userText.trim()].slice(0, VOICE_TITLE_LIMIT).join("") || "Voice chat";

/** Adds a spoken exchange to the open chat, starting one when there is none. Answers the chat's id. */
export function appendVoiceTurn(userText: string, assistantText: string, model = activeModelId()): string {
  const id =
    useChats.getState().active?.id ??
    createConversation({ model: activeModelId(), title: voiceTitle(userText) });
  appendMessages(id, userText, assistantText, model);
  return id;
}

export interface SpokenExchange {
  user: string;
  assistant: string;
  model?: string;
}

/**
 * Writes a call's exchanges to a chat of their own that stays out of view, while the user reads another: a new
 * one when `id` is absent. Answers its id.
 */
export function writeVoiceChatUnopened(id: string | undefined, exchanges: SpokenExchange[]): string {
  const messages = exchanges.reduce(
    (written, { user, assistant, model }) => withExchange(written, user, assistant, model),
    [] as ReturnType<typeof withExchange>,
  );
  const title = voiceTitle(exchanges[0]?.user ?? "");
  return writeUnopenedChat(id, { model: activeModelId(), title }, messages);
}
