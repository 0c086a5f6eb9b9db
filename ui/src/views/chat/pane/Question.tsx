import { memo, useState } from "react";
import { editMessage } from "@/lib/chat/pane/send";
import type { ChatMessage } from "@/lib/platform/cloud";
import { UserMessage } from "@/views/message";

export const Question = memo(function Question({ message, busy }: { message: ChatMessage; busy: boolean }) {
  const [editing, setEditing] = useState(false);
  // Any send closes an open edit.
  if (editing && busy) setEditing(false);
  const editor = { onSave: (text: string) => editMessage(message, text), onCancel: () => setEditing(false) };
  return (
    <UserMessage
      text={message.content}
      at={message.createdAt}
      attachments={message.attachments}
      actionsDisabled={busy}
      editing={editing ? editor : undefined}
      onEdit={() => setEditing(true)}
    />
  );
});
