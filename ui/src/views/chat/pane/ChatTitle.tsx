import { useState } from "react";
import { deleteConversation, renameConversation, setConversationPinned } from "@/lib/chat/store";
import type { ChatSummary } from "@/lib/platform/cloud";
import { navigation } from "@/lib/platform/navigation";
import { confirmDeleteConversation } from "@/views/ui/ConversationRow";
import { RenameField } from "@/views/ui/RenameField";
import { Icon, Menu, MenuItem, MenuSeparator } from "@/views/ui";

export function ChatTitle({ chat: { id, title, isPinned } }: { chat: ChatSummary }) {
  const [renaming, setRenaming] = useState(false);

  function finishRenaming(typed: string | undefined) {
    setRenaming(false);
    if (typed) void renameConversation(id, typed);
  }

  async function confirmDelete() {
    if (await confirmDeleteConversation(title)) await deleteConversation(id);
  }

  const trigger = (
    <button type="button" className="chat-title" aria-label={`Actions for ${title}`}>
      <span className="truncate">{title}</span>
      <Icon name="chev-d" />
    </button>
  );
  if (renaming) return <RenameField title={title} onDone={finishRenaming} />;
  return (
    <Menu trigger={trigger}>
      {/* The field opens once the menu has handed the focus back, or that would close it again. */}
      <MenuItem icon="pencil" onSelect={() => setTimeout(() => setRenaming(true))}>
        Rename
      </MenuItem>
      <MenuItem
        icon={isPinned ? "pin-off" : "pin"}
        onSelect={() => void setConversationPinned(id, !isPinned)}
      >
        {isPinned ? "Unpin" : "Pin"}
      </MenuItem>
      <MenuItem icon="share" onSelect={() => navigation.shareChat(id)}>
        Share
      </MenuItem>
      <MenuSeparator />
      <MenuItem icon="trash" danger onSelect={() => void confirmDelete()}>
        Delete
      </MenuItem>
    </Menu>
  );
}
