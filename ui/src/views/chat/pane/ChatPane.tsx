import { useEffect } from "react";
import { sendMessage, stopReply } from "@/lib/chat/pane/send";
import { isBusy, usePane } from "@/lib/chat/pane/state";
import { keptDraft } from "@/lib/chat/drafts";
import { hasWarmCache } from "@/lib/models/model-switch-confirm";
import { consumeInitialPrompt, useChats } from "@/lib/chat/store";
import type { ChatSummary } from "@/lib/platform/cloud";
import { useNavigation } from "@/lib/platform/navigation";
import { messageQueue } from "@/lib/composer/queue";
import { QueueList } from "@/views/composer/QueueList";
import { MessageActionsContext } from "@/views/message";
import { ChatComposer } from "../ChatComposer";
import { ModelAvailabilityNotice } from "../../composer/ModelAvailabilityNotice";
import { ChatTitle } from "./ChatTitle";
import { MessageList } from "./MessageList";
import "./pane.css";

const MESSAGE_ACTIONS = { sendPrompt: (prompt: string) => void sendMessage(prompt, []) };

/** Give it the chat's id as its key. */
export function ChatPane({ chat }: { chat: ChatSummary }) {
  const busy = usePane(isBusy);
  const paneFailed = usePane(({ error }) => error !== undefined);
  const turnFailed = useChats(({ messages }) => messages.at(-1)?.turnError !== undefined);
  const ready = useChats(({ loading, error }) => !loading && !error);
  const voiceOpen = useNavigation((state) => state.voiceOpen);
  const inSight = useNavigation((state) => state.area === "chat");
  const queueBlocked = paneFailed || turnFailed || !ready;

  useEffect(() => {
    const { initialPrompt } = useChats.getState();
    if (!initialPrompt) return;
    consumeInitialPrompt();
    sendMessage(initialPrompt.text, initialPrompt.attachments);
  }, []);

  return (
    <section className="chat-pane" aria-label="Chat">
      <header className="chat-header">{chat.title && <ChatTitle chat={chat} />}</header>
      <MessageActionsContext value={MESSAGE_ACTIONS}>
        <MessageList chat={chat} />
      </MessageActionsContext>
      <div className="chat-column" hidden={voiceOpen}>
        <ModelAvailabilityNotice compact />
        <QueueList
          conversationId={chat.id}
          busy={busy}
          blocked={queueBlocked}
          inSight={inSight}
          send={async (text, files) => sendMessage(text, files)}
        />
        <ChatComposer
          {...keptDraft(chat.id)}
          autoFocus
          placeholder="Write a message…"
          disabled={!ready}
          running={busy}
          hasWarmCache={() => hasWarmCache(useChats.getState().messages)}
          offersVoice
          onSubmit={(text, files) =>
            messageQueue.holds(chat.id, queueBlocked)
              ? messageQueue.add(chat.id, text, files)
              : sendMessage(text, files)
          }
          onQueue={(text, files) => messageQueue.add(chat.id, text, files)}
          onStop={() => stopReply(chat.id)}
        />
        <p className="chat-disclaimer">Zuvo is AI and can make mistakes. Please double-check responses.</p>
      </div>
    </section>
  );
}
