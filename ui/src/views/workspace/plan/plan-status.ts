import type { Plan } from "@/lib/session/reply/plan";
import type { PlanStanding } from "@/lib/session/reply/plan-progress";
import { counted } from "@/lib/base/wording";

/** The header's chip and the footer's hint. `busy` says that a run of the conversation is under way. */
export function planStatus(
  plan: Plan,
  { progress }: PlanStanding,
  busy: boolean,
): { chip?: string; hint: string } {
  if (!plan.complete && busy) return { chip: "Writing…", hint: "Writing the plan…" };
  if (!plan.complete) return { chip: "Unfinished", hint: "Ask for the plan again in the chat." };
  const hint = busy
    ? "Wait for the current run to finish."
    : "Ask in the chat to change it, or run it as it is.";
  if (!progress?.steps.length)
    return { chip: plan.steps.length > 0 ? counted(plan.steps.length, "step") : undefined, hint };

  const total = progress.steps.length;
  const done = progress.steps.filter((step) => step === "done").length;
  const chip = `${done}/${total} done`;
  if (progress.running) return { chip, hint: `Running — step ${Math.min(done + 1, total)} of ${total}.` };
  return done === total ? { chip: "Completed", hint: "Every step is done." } : { chip, hint };
}
