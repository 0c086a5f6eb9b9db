import type { PlanStep } from "@/lib/session";
import { Icon, ProgressBar, Spinner } from "@/views/ui";

/** The checklist that a run keeps of its own work. */
export function PlanSteps({ steps }: { steps: PlanStep[] }) {
  const done = steps.filter((step) => step.status === "done").length;
  return (
    <div className="step-card plan-steps">
      <div className="step-line">
        <Icon name="list" />
        <b>Plan</b>
        <small className="step-end" aria-label={`${done} of ${steps.length} steps done`}>
          {done} / {steps.length}
        </small>
      </div>
      <ProgressBar label="Plan progress" percent={Math.round((done / steps.length) * 100)} />
      <ol>
        {steps.map(({ step, status }, index) => (
          <li key={index} data-status={status}>
            <span>
              {status === "done" ? (
                <Icon name="check" label="Done" />
              ) : status === "active" ? (
                <Spinner size={12} label="In progress" />
              ) : (
                index + 1
              )}
            </span>
            {step}
          </li>
        ))}
      </ol>
    </div>
  );
}
