import { useEffect, useState } from "react";
import type { Attachment } from "@/lib/composer/attachments/kinds";
import { DRAFT_PLACES, keptDraft } from "@/lib/chat/drafts";
import { type Avatar, openChat, showAvatars, startChat } from "@/lib/chat/store";
import { type ChatSummary, listAvatarChats } from "@/lib/platform/cloud";
import { relativeTime } from "@/lib/session/conversations";
import { Button } from "@/views/ui";
import { ChatComposer } from "../ChatComposer";
import { AvatarPicture } from "./AvatarPicture";

export function AvatarPage({ avatar }: { avatar: Avatar }) {
  const [chats, setChats] = useState<ChatSummary[]>([]);
  useEffect(() => {
    listAvatarChats(avatar.id).then(setChats, () => setChats([]));
  }, [avatar.id]);
  const ask = (text: string, attachments: Attachment[] = []) =>
    startChat(text, attachments, { avatarId: avatar.id });

  return (
    <div className="chat-page-content avatar-page">
      <Button
        className="chat-page-back"
        size="sm"
        variant="ghost"
        icon="chev-l"
        onClick={() => showAvatars()}
      >
        All avatars
      </Button>
      <header>
        <AvatarPicture avatar={avatar} large />
        <h1>{avatar.name}</h1>
        <p>{avatar.description}</p>
      </header>
      <ChatComposer
        {...keptDraft(DRAFT_PLACES.avatar(avatar.id))}
        autoFocus
        placeholder={`Ask ${avatar.name}…`}
        onSubmit={ask}
      />
      <div className="avatar-suggestions">
        {avatar.suggestionPrompts?.map((prompt) => (
          <button key={prompt} type="button" onClick={() => ask(prompt)}>
            {prompt}
          </button>
        ))}
      </div>
      {chats.length > 0 && (
        <section className="avatar-chats">
          <h2>Recent chats</h2>
          {chats.map((chat) => (
            <button key={chat.id} type="button" onClick={() => openChat(chat, avatar.id)}>
              <span className="truncate">{chat.title}</span>
              <time>{relativeTime(chat.updatedAt)}</time>
            </button>
          ))}
        </section>
      )}
    </div>
  );
}
