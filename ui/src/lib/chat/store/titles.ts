/** The service names chats itself. With a local model it never sees the request, so the interface does. */
import { askActiveModel } from "@/lib/chat/ask-model";
import { cleanModelTitle, cutTitle, isPlaceholderTitle, titleFromMessage } from "@/lib/session/conversations";
import { currentBackend } from "@/lib/settings";
import { renameConversation } from "./list";
import { findChat } from "./state";

const START_TITLE_LIMIT = 48;
const TIMEOUT_MS = 20_000;
const MAX_OUTPUT_TOKENS = 32;
const SYSTEM = "You only output a short conversation title. No quotes or trailing punctuation.";
const INSTRUCTION =
  "Write a concise conversation title (3-6 words, title case, no quotes) for this exchange.";

const titledChats = new Set<string>();

export const startTitle = (text: string) => cutTitle(text.trim(), START_TITLE_LIMIT) || "New chat";

/** Whether nobody has chosen this title. */
export function isDerivedTitle(title: string, firstMessage: string): boolean {
  return (
    isPlaceholderTitle(title) ||
    title === titleFromMessage(firstMessage) ||
    title === startTitle(firstMessage)
  );
}

export async function generateTitle(userText: string, reply: string): Promise<string | undefined> {
  const prompt = `${INSTRUCTION}\n\nUser: ${userText.trim().slice(0, 500)}\nAssistant: ${reply.trim().slice(0, 800)}`;
  const request = {
    system: SYSTEM,
    prompt,
    maxOutputTokens: MAX_OUTPUT_TOKENS,
    signal: AbortSignal.timeout(TIMEOUT_MS),
  };
  const answer = await askActiveModel(request).catch(() => "");
  return cleanModelTitle(
    answer
      .replace(/<think>.*?(<\/think>|$)/gs, "")
      .trim()
      .split("\n")[0] ?? "",
  );
}

/** Names a chat after its first exchange. */
export async function completeTurn(id: string, userText: string, assistantText: string): Promise<void> {
  if (currentBackend() !== "ollama" || titledChats.has(id) || !userText.trim() || !assistantText.trim())
    return;
  titledChats.add(id);
  const title = await generateTitle(userText, assistantText);
  const chat = findChat(id);
  if (title && chat && isDerivedTitle(chat.title, userText)) await renameConversation(id, title);
}
