import type { ContextSnapshot } from "@/lib/platform/ipc";
import { isWriteTool } from "@/lib/session/tools/names";
import { isRecord } from "@/lib/base/json";
import { fileName } from "@/lib/base/wording";
import type {
  Activity,
  Approval,
  PendingQuestion,
  ProgressNote,
  RuleProposal,
  Run,
  SessionState,
  Turn,
} from "./types";

/** One empty list for all selectors, so that "nothing" never looks like a change. */
const NONE: never[] = [];

export const selectTranscript = (state: SessionState, conversationId: string): Turn[] =>
  state.transcripts[conversationId] ?? NONE;

export const selectProgressNotes = (state: SessionState, conversationId: string): ProgressNote[] =>
  state.notes[conversationId] ?? NONE;

export const selectRuleProposals = (state: SessionState, conversationId: string): RuleProposal[] =>
  state.ruleProposals[conversationId] ?? NONE;

export const selectRun = (state: SessionState, runId: string | undefined): Run | undefined =>
  state.runs.findLast((run) => run.id === runId);

export const selectLatestRun = (state: SessionState, conversationId: string): Run | undefined =>
  state.runs.findLast((run) => run.conversationId === conversationId);

export const selectActiveRun = (state: SessionState, conversationId: string): Run | undefined =>
  state.runs.findLast((run) => run.conversationId === conversationId && run.status === "running");

/** The last answer for each run's calls, which stays right while the record of activities is the same. */
const runActivities = new WeakMap<
  readonly string[],
  { from: SessionState["activities"]; list: Activity[] }
>();

/** The same list while nothing in it changed: every turn in sight asks again at each streamed word. */
export function selectRunActivities(
  state: Pick<SessionState, "activities">,
  run: Run | undefined,
): Activity[] {
  if (!run) return NONE;
  const known = runActivities.get(run.activityIds);
  if (known?.from === state.activities) return known.list;
  const list = run.activityIds.flatMap((key) => state.activities[key] ?? []);
  runActivities.set(run.activityIds, { from: state.activities, list });
  return list;
}

/** Newest first. */
export const selectRuns = (state: SessionState, workspaceRoot?: string): Run[] =>
  state.runs.filter((run) => !workspaceRoot || run.workspaceRoot === workspaceRoot).reverse();

/** What the latest run reported; between runs, the estimate for the next message. */
export function selectContextForMeter(
  state: SessionState,
  conversationId: string,
): ContextSnapshot | undefined {
  const reported = state.contexts[conversationId];
  const reportedAt = state.contextTimes[conversationId];
  const isFresh = reportedAt && reportedAt >= (selectLatestRun(state, conversationId)?.startedAt ?? 0);
  return (isFresh ? reported : undefined) ?? state.previews[conversationId] ?? reported;
}

export interface PlanStep {
  step: string;
  status: "pending" | "active" | "done";
}

const isPlanStep = (value: unknown): value is PlanStep =>
  isRecord(value) &&
  typeof value.step === "string" &&
  value.step !== "" &&
  ["pending", "active", "done"].includes(String(value.status));

/** The steps of the newest usable `update_plan` call among activities given oldest first. */
export function selectPlanSteps(activities: readonly Activity[]): PlanStep[] {
  for (const { name, status, payload } of activities.toReversed()) {
    if (name !== "update_plan" || status === "failed" || status === "denied") continue;
    const steps = Array.isArray(payload?.steps) ? payload.steps.filter(isPlanStep) : NONE;
    if (steps.length > 0) return steps;
  }
  return NONE;
}

export interface LivePlanStep {
  id: string;
  title: string;
  status: PlanStep["status"];
}

/** The conversation's unfinished plan. */
export function selectLivePlan(state: SessionState, conversationId: string): LivePlanStep[] | undefined {
  const runs = state.runs.filter((run) => run.conversationId === conversationId);
  const steps = selectPlanSteps(runs.flatMap((run) => selectRunActivities(state, run)));
  if (steps.every((step) => step.status === "done")) return undefined;
  return steps.map(({ step, status }, index) => ({ id: `s${index + 1}`, title: step, status }));
}

export function selectPendingQuestion(
  state: SessionState,
  conversationId: string,
): PendingQuestion | undefined {
  const question = state.pendingQuestions[conversationId];
  return question && selectRun(state, question.runId)?.status === "running" ? question : undefined;
}

export const selectConversationsNeedingInput = (state: SessionState): string[] =>
  Object.keys(state.pendingQuestions).filter((conversationId) =>
    selectPendingQuestion(state, conversationId),
  );

/**
 * Whether a call waits for the user's approval. The call's status is the one record of that; the list of
 * approvals keeps what was decided, and when.
 */
export const awaitsApproval = ({ status }: Pick<Activity, "status">) => status === "pending_approval";

/** The calls of a run that wait for approval, oldest first. */
export function selectPendingApprovalsForRun(state: SessionState, runId: string | undefined): Activity[] {
  const activities = selectRunActivities(state, selectRun(state, runId));
  return activities.some(awaitsApproval) ? activities.filter(awaitsApproval) : NONE;
}

/** The approvals asked for these calls, none most often: what their cards need to tell whether they ran. */
export function selectApprovalsOf(state: SessionState, calls: readonly Pick<Activity, "id">[]): Approval[] {
  let found: Approval[] | undefined;
  for (const approval of state.approvals)
    if (calls.some((call) => call.id === approval.id)) (found ??= []).push(approval);
  return found ?? NONE;
}

/** Newest first. */
export const selectDecidedApprovals = (state: SessionState): Approval[] =>
  state.approvals
    .filter((approval) => approval.decision)
    .sort((a, b) => (b.decidedAt ?? 0) - (a.decidedAt ?? 0));

export interface ChangedFile {
  path: string;
  name: string;
  plus: number;
  minus: number;
  diff?: string;
  toolName: string;
  activityId: string;
  runId: string;
  runTitle: string;
  changedAt: number;
}

/** The latest change to each file, newest first. */
export function selectChangedFiles(state: SessionState, workspaceRoot?: string): ChangedFile[] {
  const latest = new Map<string, ChangedFile>();
  for (const run of selectRuns(state, workspaceRoot).reverse()) {
    for (const {
      id,
      name,
      status,
      path,
      plus = 0,
      minus = 0,
      diff,
      endedAt,
      startedAt,
    } of selectRunActivities(state, run)) {
      const changedAt = endedAt ?? startedAt;
      if (
        status !== "succeeded" ||
        !isWriteTool(name) ||
        !path ||
        changedAt < (latest.get(path)?.changedAt ?? 0)
      )
        continue;
      const origin = { toolName: name, activityId: id, runId: run.id, runTitle: run.title };
      latest.set(path, { path, name: fileName(path), plus, minus, diff, changedAt, ...origin });
    }
  }
  return [...latest.values()].sort((a, b) => b.changedAt - a.changedAt);
}
