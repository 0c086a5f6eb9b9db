import { Fragment, useEffect, useEffectEvent } from "react";
import { followIfInterrupted } from "@/lib/chat/pane/follow";
import { optimizeAndSendAgain } from "@/lib/chat/pane/send";
import { isBusy, usePane } from "@/lib/chat/pane/state";
import { isSkillRequest } from "@/lib/chat/skills";
import { selectConversation, useChats } from "@/lib/chat/store";
import type { ChatMessage, ChatSummary } from "@/lib/platform/cloud";
import { useKnownModels } from "@/lib/models/inference/catalogue";
import { OptimizeNotice } from "@/views/message";
import { ErrorState, IconButton, LoadingState, Notice } from "@/views/ui";
import { useStickToEnd } from "../use-stick-to-end";
import { Question } from "./Question";
import { Reply } from "./Reply";
import { useCanOptimize } from "./use-can-optimize";

export function MessageList({ chat }: { chat: ChatSummary }) {
  const { messages, loading, error: loadError, hasOlder } = useChats();
  const busy = usePane(isBusy);
  const paneError = usePane((pane) => pane.error);
  const canOptimize = useCanOptimize();
  const models = useKnownModels();
  const { scrollerProps, content, stuck, stick } = useStickToEnd();

  const onTurnStart = useEffectEvent(stick);
  useEffect(() => {
    if (busy) onTurnStart();
  }, [busy]);

  const last = messages.at(-1);
  useEffect(() => {
    if (last?.turnError) void followIfInterrupted(chat.id, last);
  }, [chat.id, last]);

  const modelOf = (message: ChatMessage) => models.find(({ id }) => id === message.model);
  const nameOf = (message: ChatMessage) => message.modelLabel || modelOf(message)?.version || message.model;
  // Behind older messages that are not loaded, no reply shown is the chat's first.
  const firstReply = hasOlder ? undefined : messages.find(({ role }) => role === "assistant");

  function switchedModelAt(index: number): string | undefined {
    const [before, after] = [messages[index - 1], messages[index + 1]];
    const switched =
      before?.role === "assistant" &&
      after?.role === "assistant" &&
      before.model &&
      before.model !== after.model;
    return switched ? nameOf(after) : undefined;
  }

  return (
    <div className="chat-messages">
      <div className="chat-scroller" {...scrollerProps}>
        <div ref={content} className="chat-column">
          {loading && <LoadingState />}
          {loadError && <ErrorState message={loadError} onRetry={() => void selectConversation(chat)} />}
          {!loading && !loadError && !last && <p className="chat-empty">Start a conversation below.</p>}
          {messages.map((message, index) => (
            <Fragment key={message.id}>
              {switchedModelAt(index) && <p className="chat-divider">Switched to {switchedModelAt(index)}</p>}
              {message.role === "user" ? (
                <Question message={message} busy={busy} />
              ) : (
                <Reply
                  chatId={chat.id}
                  message={message}
                  model={modelOf(message)}
                  modelName={nameOf(message)}
                  isFirst={message === firstReply}
                  isLast={message === last}
                  answersSkillRequest={isSkillRequest(messages[index - 1]?.content ?? "")}
                  busy={busy}
                />
              )}
            </Fragment>
          ))}
          {paneError && <Notice tone="danger">{paneError}</Notice>}
          {paneError && canOptimize && <OptimizeNotice onOptimize={optimizeAndSendAgain} />}
        </div>
      </div>
      {!stuck && (
        <IconButton className="chat-newest" icon="arrow-down" label="Scroll to bottom" onClick={stick} />
      )}
    </div>
  );
}
