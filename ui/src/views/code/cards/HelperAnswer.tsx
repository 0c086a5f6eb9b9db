import { use } from "react";
import type { Helper } from "@/lib/session";
import { Markdown, MessageActionsContext } from "@/views/message";

export function HelperAnswer({ helper }: { helper: Helper }) {
  const actions = use(MessageActionsContext);
  return (
    <section className="helper-answer">
      <h4>Answer</h4>
      {helper.reason === "partial" && (
        <small>Summary built from the helper's steps (it ran out of steps)</small>
      )}
      {/* A card reports what was done; the commands in it are not offered to run. */}
      <MessageActionsContext value={{ ...actions, runCommand: undefined }}>
        <Markdown text={helper.result ?? ""} />
      </MessageActionsContext>
    </section>
  );
}
