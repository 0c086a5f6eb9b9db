/** Moving about in the chat area. It shows the open chat, else the avatars, else a project, else the launcher. */
import type { Attachment } from "@/lib/composer/attachments/kinds";
import type { ChatSummary } from "@/lib/platform/cloud";
import { type NavigationState, useNavigation } from "@/lib/platform/navigation";
import { settingsStore } from "@/lib/settings";
import { avatarIdOfChat, rememberChatAvatar } from "./avatars";
import { appendMessages } from "./messages";
import { clearActive, createConversation, selectConversation } from "./open-chat";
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

/** Adds a spoken exchange to the open chat, starting one when there is none. Answers the chat's id. */
export function appendVoiceTurn(userText: string, assistantText: string, model = activeModelId()): string {
  const title = [...userText.trim()].slice(0, VOICE_TITLE_LIMIT).join("") || "Voice chat";
  const id = useChats.getState().active?.id ?? createConversation({ model: activeModelId(), title });
  appendMessages(id, userText, assistantText, model);
  return id;
}
