import type { Plan } from "@/lib/session/reply/plan";
import type { StepProgress } from "@/lib/session/reply/plan-progress";
import { splitPlan } from "@/lib/workspace/plan-text";
import { Markdown } from "@/views/message";
import { Icon } from "@/views/ui";

const STATES = { pending: "to do", active: "in progress", done: "done", stopped: "stopped" };

export function PlanBody({
  plan,
  writing,
  progress,
}: {
  plan: Plan;
  writing: boolean;
  progress?: StepProgress[];
}) {
  if (!plan.markdown) return <p className="ws-detail">Writing the plan…</p>;
  const parts = splitPlan(plan.markdown);
  if (!parts) return <Markdown text={plan.markdown} streaming={writing} />;
  const { before, items, after } = parts;

  return (
    <>
      {before && <Markdown text={before} />}
      <ol className="plan-items" aria-label="Steps">
        {items.map((item, index) => {
          const state = progress?.[index] ?? "pending";
          return (
            <li key={index} data-state={state} aria-current={state === "active" ? "step" : undefined}>
              <span
                role="checkbox"
                aria-readonly
                aria-checked={state === "stopped" ? "mixed" : state === "done"}
                aria-label={`${plan.steps[index]?.title || `Step ${index + 1}`}: ${STATES[state]}`}
              >
                {state === "done" && <Icon name="check" size={11} strokeWidth={3} />}
                {state === "stopped" && <Icon name="minus" size={11} strokeWidth={3} />}
              </span>
              <Markdown text={item} streaming={writing && !after && index === items.length - 1} />
            </li>
          );
        })}
      </ol>
      {after && <Markdown text={after} streaming={writing} />}
    </>
  );
}
