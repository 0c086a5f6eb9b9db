import { asList } from "@/lib/base/json";
import type { Activity } from "@/lib/session";
import { counted } from "@/lib/base/wording";
import { Icon } from "@/views/ui";
import { Disclosure } from "./Disclosure";

const OUTCOMES = {
  answered: "",
  skipped: "Skipped",
  timed_out: "No answer (timed out)",
  refused: "Not asked",
  cancelled: "Cancelled",
};

export function QuestionSummary({ activity: { payload, ask, status, stderr } }: { activity: Activity }) {
  const answers = ask?.answers ?? [];
  const count = asList(payload?.questions).length || answers.length;
  // A call that ended in an error, say on arguments that were not valid, never reached the user; one that failed
  // with no error ended with its run, which was stopped before the user answered.
  const outcome = ask
    ? OUTCOMES[ask.outcome]
    : status === "running"
      ? "Waiting for an answer…"
      : stderr
        ? OUTCOMES.refused
        : status === "failed" && OUTCOMES.cancelled;
  return (
    <Disclosure
      head={
        <>
          <Icon name="help" />
          Asked {count > 0 ? counted(count, "question") : "a question"}
          <small>{outcome}</small>
        </>
      }
    >
      {answers.length > 0 && (
        <dl className="step-facts">
          {answers.map(({ header, selected, other }, index) => (
            <div key={index}>
              <dt>{header}</dt>
              <dd>{[...selected, other].filter(Boolean).join(", ") || "—"}</dd>
            </div>
          ))}
        </dl>
      )}
    </Disclosure>
  );
}
