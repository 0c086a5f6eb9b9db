import { memo, use } from "react";
import { editInline, useInlineEdits } from "@/lib/code/run/view-requests";
import { rawText } from "@/lib/session/reply/reply-text";
import type { Turn } from "@/lib/session";
import { UserMessage } from "@/views/message";
import { ConversationActionsContext } from "../actions";

interface UserTurnProps {
  conversationId: string;
  turn: Turn;
  busy: boolean;
}

export const UserTurn = memo(function UserTurn({ conversationId, turn, busy }: UserTurnProps) {
  const { editAndResend } = use(ConversationActionsContext);
  // A message on its way closes the editor, whether it is this one or another.
  const isEditing = useInlineEdits((edits) => edits[conversationId] === turn.id) && !busy;
  const editing = {
    onSave: (text: string) => editAndResend?.(turn.id, text),
    onCancel: () => editInline(conversationId, undefined),
  };
  return (
    <UserMessage
      text={rawText(turn)}
      at={turn.at}
      attachments={turn.attachments}
      fileChip={turn.fileChip}
      actionsDisabled={busy}
      editing={isEditing ? editing : undefined}
      onEdit={editAndResend && (() => editInline(conversationId, turn.id))}
    />
  );
});
