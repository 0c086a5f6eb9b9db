// The helper agents of a run, as their events describe them.
import type { RunEventOf } from "@/lib/platform/ipc";
import { withoutAbsent } from "@/lib/base/json";
import type { Helper, HelperStep, Run } from "./types";

const MAX_STEPS = 60;

const replaced = (helpers: Helper[], old: Helper, next: Helper) =>
  helpers.map((other) => (other === old ? next : other));

const withStepsEnded = (steps: HelperStep[]): HelperStep[] =>
  steps.map((step) => (step.status === "running" ? { ...step, status: "error" } : step));

export function withHelperSpawned(helpers: Helper[], event: RunEventOf<"subagent_spawned">): Helper[] {
  const { kind, subagentId: id, startedAt = Date.now(), ...details } = event;
  if (helpers.some((helper) => helper.id === id)) return helpers;
  return [...helpers, { ...details, id, startedAt, status: "running", steps: [] }];
}

export function withHelperStep(helpers: Helper[], event: RunEventOf<"subagent_step">): Helper[] {
  const { kind, subagentId, stepId: id, argsSummary, ...details } = event;
  const helper = helpers.find((other) => other.id === subagentId);
  if (!helper) return helpers;
  const old = helper.steps.find((step) => step.id === id);
  if (old ? old.status !== "running" && event.status === "running" : helper.steps.length >= MAX_STEPS)
    return helpers;
  const step = { ...old, ...withoutAbsent(details), id, args: argsSummary || old?.args || "" };
  const steps = old ? helper.steps.map((other) => (other === old ? step : other)) : [...helper.steps, step];
  return replaced(helpers, helper, { ...helper, steps });
}

export function withHelperComplete(helpers: Helper[], event: RunEventOf<"subagent_complete">): Helper[] {
  const { kind, subagentId, ok, endedAt = Date.now(), ...details } = event;
  const helper = helpers.find((other) => (subagentId ? other.id === subagentId : other.status === "running"));
  if (helper?.status !== "running") return helpers;
  const succeeded = event.reason === "background" ? "background" : "done";
  const status = ok ? succeeded : event.reason === "stopped" ? "stopped" : "failed";
  return replaced(helpers, helper, {
    ...helper,
    ...withoutAbsent(details),
    status,
    endedAt,
    steps: withStepsEnded(helper.steps),
  });
}

/** A helper cannot outlive its run, even when its last event never came. */
export function helpersOf(run: Partial<Pick<Run, "helpers" | "status" | "endedAt">>): Helper[] {
  return (run.helpers ?? []).map((helper) =>
    helper.status === "running" && run.status !== "running"
      ? { ...helper, status: "stopped", endedAt: run.endedAt, steps: withStepsEnded(helper.steps) }
      : helper,
  );
}
