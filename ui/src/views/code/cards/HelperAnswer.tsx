import type { Helper } from "@/lib/session";
import { ReportedText } from "./ReportedText";

export function HelperAnswer({ helper }: { helper: Helper }) {
  return (
    <section className="helper-answer">
      <h4>Answer</h4>
      {helper.reason === "partial" && (
        <small>Summary built from the helper's steps (it ran out of steps)</small>
      )}
      <ReportedText text={helper.result ?? ""} />
    </section>
  );
}
