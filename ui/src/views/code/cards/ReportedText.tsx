import { use } from "react";
import { Markdown, MessageActionsContext } from "@/views/message";

/** What another agent wrote, as a card reports it: the commands in it are not offered to run. */
export function ReportedText({ text }: { text: string }) {
  const actions = use(MessageActionsContext);
  return (
    <MessageActionsContext value={{ ...actions, runCommand: undefined }}>
      <Markdown text={text} />
    </MessageActionsContext>
  );
}
