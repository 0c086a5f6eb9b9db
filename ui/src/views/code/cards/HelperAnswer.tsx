import type { Helper } from "@/lib/session";
import { Markdown } from "@/views/message";

export function HelperAnswer({ helper }: { helper: Helper }) {
  return (
    <section className="helper-answer">
      <h4>Answer</h4>
      {helper.reason === "partial" && (
        <small>Summary built from the helper's steps (it ran out of steps)</small>
      )}
      <Markdown text={helper.result ?? ""} />
    </section>
  );
}
