import { memo, use, useState } from "react";
import { rawText } from "@/lib/session/reply/reply-text";
import type { Turn } from "@/lib/session";
import { UserMessage } from "@/views/message";
import { ConversationActionsContext } from "../actions";

export const UserTurn = memo(function UserTurn({ turn, busy }: { turn: Turn; busy: boolean }) {
  const { editAndResend } = use(ConversationActionsContext);
  const [isEditing, setIsEditing] = useState(false);
  if (isEditing && busy) setIsEditing(false);
  const editing = {
    onSave: (text: string) => editAndResend?.(turn.id, text),
    onCancel: () => setIsEditing(false),
  };
  return (
    <UserMessage
      text={rawText(turn)}
      at={turn.at}
      attachments={turn.attachments}
      fileChip={turn.fileChip}
      actionsDisabled={busy}
      editing={isEditing ? editing : undefined}
      onEdit={editAndResend && (() => setIsEditing(true))}
    />
  );
});
