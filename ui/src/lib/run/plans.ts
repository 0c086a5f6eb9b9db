// The written plans of a conversation: their versions, their runs and their saved copies.
import { ipcClient, isDesktop } from "@/lib/ipc";
import { type Plan, plansOf } from "@/lib/reply/plan";
import { planProgress, type PlanStanding } from "@/lib/reply/plan-progress";
import {
  selectPlanSteps,
  selectRun,
  selectRunActivities,
  selectTranscript,
  type SessionState,
} from "@/lib/session";

export const planIdOf = (turnId: string) => `plan-${turnId}`;

export function selectPlanStanding(
  state: SessionState,
  conversationId: string,
  turnId: string,
  plan: Plan,
): PlanStanding {
  const plans = plansOf(selectTranscript(state, conversationId));
  const position = plans.findIndex(({ turn }) => turn.id === turnId);
  const pages = state.archives[conversationId]?.pages ?? [];
  const plansIn = (some: typeof pages) => some.reduce((count, page) => count + page.plans, 0);
  const ownPage = pages.findIndex((page) => page.turnIds.includes(turnId));
  const run = state.runs.findLast(
    (other) => other.planId === planIdOf(turnId) && other.conversationId === conversationId,
  );
  const reported = selectPlanSteps(selectRunActivities(state, run));
  return {
    version: position < 0 ? plansIn(pages.slice(0, ownPage + 1)) : plansIn(pages) + position + 1,
    versions: plansIn(pages) + plans.length,
    writing: selectRun(state, plans[position]?.turn.runId)?.status === "running",
    progress:
      run && reported.length > 0
        ? { steps: planProgress(plan, reported, run.status), running: run.status === "running" }
        : undefined,
  };
}

const saved = new Set<string>();

export function savePlanOnce(conversationId: string, plan: Plan): void {
  const key = `${conversationId}\n${plan.markdown}`;
  if (!plan.complete || !isDesktop() || saved.has(key)) return;
  saved.add(key);
  ipcClient.plans.save(conversationId, plan.title, plan.markdown).catch(() => saved.delete(key));
}
