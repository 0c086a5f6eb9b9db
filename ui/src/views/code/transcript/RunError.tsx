import { use } from "react";
import { Notice, Switch } from "@/views/ui";
import { ConversationActionsContext } from "../actions";

export function RunError({ message, canResend = true }: { message: string; canResend?: boolean }) {
  const { optimizeAndResend } = use(ConversationActionsContext);
  return (
    <>
      <Notice tone="danger" className="selectable">
        {message}
      </Notice>
      {optimizeAndResend && canResend && (
        <Notice
          title="Optimize for your device"
          action={
            <Switch
              label="Optimize for your device and resend"
              checked={false}
              onChange={optimizeAndResend}
            />
          }
        >
          Trims context and checks RAM — turns on and resends this message.
        </Notice>
      )}
    </>
  );
}
