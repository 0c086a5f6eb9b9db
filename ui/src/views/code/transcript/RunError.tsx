import { use } from "react";
import { OptimizeNotice } from "@/views/message";
import { Notice } from "@/views/ui";
import { ConversationActionsContext } from "../actions";

interface RunErrorProps {
  title?: string;
  message: string;
  canResend?: boolean;
}

export function RunError({ title, message, canResend = true }: RunErrorProps) {
  const { optimizeAndResend } = use(ConversationActionsContext);
  return (
    <>
      <Notice tone="danger" title={title} className="selectable">
        {message}
      </Notice>
      {optimizeAndResend && canResend && <OptimizeNotice onOptimize={optimizeAndResend} />}
    </>
  );
}
