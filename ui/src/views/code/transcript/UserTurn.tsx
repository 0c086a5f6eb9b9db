import { memo, use } from "react";
import { editInline, useInlineEdits } from "@/lib/code/run/view-requests";
import { rawText } from "@/lib/session/reply/reply-text";
import type { Turn } from "@/lib/session";
import { ActionsDisabledContext, UserMessage } from "@/views/message";
import { ConversationActionsContext } from "../actions";

interface UserTurnProps {
  conversationId: string;
  turn: Turn;
}

export const UserTurn = memo(function UserTurn({ conversationId, turn }: UserTurnProps) {
  const { editAndResend } = use(ConversationActionsContext);
  // A message on its way closes the editor, whether it is this one or another. Whether one is on its way is
  // read only while editing, so that a run's start and end redraw no other turn.
  const isEditing =
    useInlineEdits((edits) => edits[conversationId] === turn.id) && !use(ActionsDisabledContext);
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
      editing={isEditing ? editing : undefined}
      onEdit={editAndResend && (() => editInline(conversationId, turn.id))}
    />
  );
});
