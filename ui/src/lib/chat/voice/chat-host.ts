// What a voice call does to the open chat.
import { runChatTurn } from "@/lib/chat/agent/run-chat-turn";
import { activeModelRequest, historyOf } from "@/lib/chat/history";
import { stripToolMarkup } from "@/lib/models/tool-calls";
import {
  appendAssistantMessage,
  appendVoiceTurn,
  isOpenChat,
  onLeavingChat,
  type SpokenExchange,
  useChats,
  writeVoiceChatUnopened,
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
  /** What the call has written to a chat that it had to start out of view. */
  private unopened?: SpokenExchange[];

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
    const name = model.name ?? model.id;
    const openId = useChats.getState().active?.id;
    // The user opened another chat before the call had one: the call's chat is made without taking its place.
    if (this.unopened || (this.chatId === undefined && openId !== undefined)) {
      this.unopened = [...(this.unopened ?? []), { user, assistant, model: name }];
      this.chatId = writeVoiceChatUnopened(this.chatId, this.unopened);
      return;
    }
    if (openId !== this.chatId) return;
    this.chatId = appendVoiceTurn(user, assistant, name);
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
