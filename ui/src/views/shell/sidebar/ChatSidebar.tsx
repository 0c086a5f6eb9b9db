import { type ReactNode, useEffect, useRef, useState } from "react";
import { isBusy, usePane } from "@/lib/chat/pane/state";
import {
  deleteConversation,
  loadMoreChats,
  openChat,
  renameConversation,
  setConversationPinned,
  showLauncher,
  useChatProjects,
  useChats,
} from "@/lib/chat/store";
import type { ChatSummary } from "@/lib/platform/cloud";
import { useUnreadChats } from "@/lib/session/conversations";
import { chatStatus } from "@/lib/session/conversations/status";
import { navigation } from "@/lib/platform/navigation";
import { useSessionSelector } from "@/lib/session";
import { Icon } from "@/views/ui";
import { ChatShelves } from "./ChatShelves";
import { ConversationRow } from "../../ui/ConversationRow";
import { openingNew } from "./open-new";
import { SidebarRow } from "./SidebarRow";

const LOAD_AHEAD = "120px";

function ChatRow({ chat }: { chat: ChatSummary }) {
  const { id, title } = chat;
  const current = useChats((state) => state.active?.id === id);
  const unread = useUnreadChats((state) => state.ids.includes(id));
  const replying = usePane(isBusy) && current;
  const status = useSessionSelector((session) => chatStatus(session, id, unread, replying));
  return (
    <ConversationRow
      {...{ title, current, status, unread }}
      pinned={chat.isPinned}
      shared={chat.isShared}
      onSelect={() => openChat(chat)}
      onRename={(renamed) => renameConversation(id, renamed)}
      onPin={(on) => setConversationPinned(id, on)}
      onShare={() => navigation.shareChat(id)}
      onDelete={() => deleteConversation(id)}
    />
  );
}

function ChatGroup({
  label,
  chats,
  children,
}: {
  label: string;
  chats: ChatSummary[];
  children?: ReactNode;
}) {
  const [open, setOpen] = useState(true);
  return (
    <section aria-label={label}>
      <div className="sidebar-heading">
        <button type="button" className="sidebar-button" aria-expanded={open} onClick={() => setOpen(!open)}>
          {label}
          <Icon name={open ? "chev-d" : "chev-r"} size={12} />
        </button>
      </div>
      {open && chats.map((chat) => <ChatRow key={chat.id} chat={chat} />)}
      {open && children}
    </section>
  );
}

/** Loads the next page when the end of the list comes near. */
function MoreChats() {
  const sentinel = useRef<HTMLParagraphElement>(null);
  const loadingMore = useChats((state) => state.loadingMore);
  useEffect(() => {
    if (!sentinel.current) return;
    const near = { root: sentinel.current.closest(".sidebar-scroll"), rootMargin: LOAD_AHEAD };
    const observer = new IntersectionObserver(
      (entries) => entries.some((entry) => entry.isIntersecting) && loadMoreChats(),
      near,
    );
    observer.observe(sentinel.current);
    return () => observer.disconnect();
  }, []);
  return (
    <p ref={sentinel} className="sidebar-note">
      {loadingMore && "Loading…"}
    </p>
  );
}

export function ChatSidebar({ hidden }: { hidden: boolean }) {
  const chats = useChats((state) => state.conversations);
  const offline = useChats((state) => state.listError !== undefined);
  const loading = useChats((state) => state.listLoading);
  const nextCursor = useChats((state) => state.nextCursor);
  const pinned = chats.filter((chat) => chat.isPinned);
  const recent = chats.filter((chat) => !chat.isPinned);
  // The list holds only the chats outside projects, so it can be empty while a project holds some.
  const projectsHoldChats = useChatProjects((state) => state.projects.some(({ chatCount }) => chatCount > 0));

  function whyNoRecents(): string {
    if (pinned.length > 0) return "All your chats are pinned.";
    if (offline) return "Chat history unavailable.";
    if (loading) return "Loading…";
    return projectsHoldChats ? "No chats outside your projects yet." : "No chats yet.";
  }

  return (
    <nav className="sidebar" aria-label="Chats" hidden={hidden}>
      <div className="sidebar-top">
        <SidebarRow
          label="New chat"
          leading={<Icon name="compose" size={15} />}
          onClick={openingNew(showLauncher)}
        />
        {offline && <p className="sidebar-note">Offline</p>}
      </div>
      <div className="sidebar-scroll">
        <ChatShelves />
        {pinned.length > 0 && <ChatGroup label="Pinned" chats={pinned} />}
        <ChatGroup label="Recents" chats={recent}>
          {recent.length === 0 && <p className="sidebar-note">{whyNoRecents()}</p>}
          {nextCursor && <MoreChats key={nextCursor} />}
        </ChatGroup>
      </div>
    </nav>
  );
}
