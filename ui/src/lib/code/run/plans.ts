// The written plans of a conversation: their versions, their runs and their saved copies.
import { ipcClient, isDesktop } from "@/lib/platform/ipc";
import { type Plan, plansOf } from "@/lib/session/reply/plan";
import { planProgress, type PlanStanding } from "@/lib/session/reply/plan-progress";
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
    // A run that has not reported its steps yet has done none of them.
    progress: run && { steps: planProgress(plan, reported, run.status), running: run.status === "running" },
  };
}

/** By conversation: the Markdown that its plan file holds, or is being written with. */
const saved = new Map<string, string>();
/** Saves run one after the other, so that the file ends with the latest. */
let saving: Promise<unknown> = Promise.resolve();

/** Keeps the conversation's plan file, of which there is one, true to the plan that it is given. */
export function persistPlan(conversationId: string, { complete, title, markdown }: Plan): void {
  if (!complete || !markdown || !isDesktop() || saved.get(conversationId) === markdown) return;
  saved.set(conversationId, markdown);
  saving = saving
    .then(() => ipcClient.plans.save(conversationId, title, markdown))
    .catch(() => saved.get(conversationId) === markdown && saved.delete(conversationId));
}
