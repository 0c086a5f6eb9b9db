import { use } from "react";
import { OptimizeNotice } from "@/views/message";
import { Notice } from "@/views/ui";
import { ConversationActionsContext } from "../actions";

export function RunError({ message, canResend = true }: { message: string; canResend?: boolean }) {
  const { optimizeAndResend } = use(ConversationActionsContext);
  return (
    <>
      <Notice tone="danger" className="selectable">
        {message}
      </Notice>
      {optimizeAndResend && canResend && <OptimizeNotice onOptimize={optimizeAndResend} />}
    </>
  );
}
