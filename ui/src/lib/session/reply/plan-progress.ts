// How far a run has come with a written plan.
import type { PlanStep } from "@/lib/session/selectors";
import type { RunStatus } from "@/lib/session/types";
import { comparableText, counted } from "@/lib/base/wording";
import type { Plan } from "./plan";

export type StepProgress = "pending" | "active" | "done" | "stopped";

const MIN_CONTAINED = 6;

/** Matches the plan's steps with those that the run reports, which may be worded differently. */
export function planProgress(plan: Plan, reported: readonly PlanStep[], status: RunStatus): StepProgress[] {
  const texts = reported.map(({ step }) => comparableText(step));
  return plan.steps.map(({ title }, position) => {
    const wanted = comparableText(title);
    const overlaps = (text: string) =>
      Math.min(text.length, wanted.length) >= MIN_CONTAINED &&
      (text.includes(wanted) || wanted.includes(text));
    const samePosition = reported.length === plan.steps.length ? reported[position] : undefined;
    const match = reported[texts.indexOf(wanted)] ?? reported[texts.findIndex(overlaps)] ?? samePosition;
    if (match?.status !== "active") return match?.status ?? "pending";
    return status === "running" ? "active" : status === "completed" ? "done" : "stopped";
  });
}

export interface PlanStanding {
  /** Counted from 1. */
  version: number;
  versions: number;
  /** The run that writes the plan is still going. */
  writing: boolean;
  /** Of the run that carries the plan out. */
  progress?: { steps: StepProgress[]; running: boolean };
}

/** The version stands right after the state, so the latest plan reads "Updated plan · v3 · 4 steps". */
export function planSubtitle(plan: Plan, { version, versions, writing, progress }: PlanStanding): string {
  const tagged = (state: string) => state + (versions > 1 ? ` · v${version}` : "");
  if (!plan.complete)
    return tagged(
      !writing
        ? "Stopped before the plan was finished"
        : version > 1
          ? "Updating the plan…"
          : "Writing the plan…",
    );
  if (progress) {
    const done = progress.steps.filter((step) => step === "done").length;
    const count = `${done} of ${progress.steps.length} done`;
    return tagged(
      progress.running ? `Running · ${count}` : done === progress.steps.length ? "Completed" : count,
    );
  }
  if (version < versions) return tagged("Earlier version");
  return `${tagged(version > 1 ? "Updated plan" : "Plan")} · ${counted(plan.steps.length, "step")}`;
}
