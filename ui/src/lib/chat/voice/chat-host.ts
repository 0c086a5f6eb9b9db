// What a voice call does to the open chat.
import { runChatTurn } from "@/lib/chat/agent/run-chat-turn";
import { activeModelRequest, historyOf } from "@/lib/chat/history";
import { stripToolMarkup } from "@/lib/models/tool-calls";
import {
  appendAssistantMessage,
  appendVoiceTurn,
  isOpenChat,
  onLeavingChat,
  useChats,
} from "@/lib/chat/store";
import { collapseSpaces } from "@/lib/base/wording";
import type { VoiceHost } from "./call";
import type { Delegate } from "./live-protocol";
import type { ContextLine, VoiceTurn } from "./protocol";

const TASK_INSTRUCTION =
  "You are helping a live voice conversation. Do the task. Reply with one or two short spoken sentences and no markdown.";

export class ChatVoiceHost implements VoiceHost {
  /** The chat that the call writes to. Without one, the first turn starts it. */
  chatId = useChats.getState().active?.id;

  getContext(): ContextLine[] {
    return useChats
      .getState()
      .messages.flatMap(({ role, content }) => (content ? [{ role, text: content }] : []));
  }

  /** The words still waiting to become a turn are written before another chat opens, or they would be lost. */
  beforeLeaving(end: () => void): () => void {
    return onLeavingChat(() => {
      if (this.chatId && isOpenChat(this.chatId)) end();
    });
  }

  onTurn({ user, assistant }: VoiceTurn, model: { id?: string; name?: string }): void {
    if (useChats.getState().active?.id !== this.chatId) return;
    this.chatId = appendVoiceTurn(user, assistant, model.name ?? model.id);
  }

  readonly onDelegate: Delegate = async (task, signal) => {
    const request = activeModelRequest();
    if (!request.model) return "No model is selected.";
    const { messages } = useChats.getState();
    const text = `${TASK_INSTRUCTION}\n\n${task}`;
    const result = await runChatTurn({
      request,
      text,
      priorMessages: historyOf(messages),
      enableImageTool: true,
      signal,
    });
    const answer = collapseSpaces(stripToolMarkup(result.text)) || "Done.";
    if (this.chatId && result.images.length > 0 && !signal.aborted) {
      appendAssistantMessage(this.chatId, answer, request.model, result.images);
    }
    return answer;
  };
}
