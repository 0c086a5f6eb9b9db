// The life of a run: recorded as running, then settled exactly once.
import { collapseSpaces } from "@/lib/base/wording";
import { forgetStreamingArguments, NO_CHANGE } from "./activities";
import { flushDeferredBlocks } from "./side-blocks";
import {
  batch,
  findRun,
  getState,
  patchActivity,
  patchRun,
  runTurnId,
  setEntry,
  setState,
  updateRunTurn,
} from "./state";
import { appendTurn, PRODUCT_INITIAL, PRODUCT_NAME, stopThinking } from "./transcript";
import type { Approval, Run, RunStatus, Usage } from "./types";

const MAX_RUNS = 50;
const MAX_TITLE = 64;
const CHARACTERS_PER_TOKEN = 4;

let foregroundRunId: string | undefined;

/** The run that the user started last, while it runs. */
export function foregroundRun(): Run | undefined {
  const run = findRun(foregroundRunId);
  return run?.status === "running" ? run : undefined;
}

export interface NewRun extends Pick<
  Run,
  "conversationId" | "workspaceRoot" | "workspaceName" | "mode" | "modelLabel" | "planId" | "background"
> {
  runId: string;
  prompt: string;
}

function runTitle(prompt: string): string {
  const text = collapseSpaces(prompt);
  return text.length > MAX_TITLE ? `${text.slice(0, MAX_TITLE)}…` : text || "Untitled run";
}

/** Frees the oldest runs, sparing those still at work and those of the conversation in use. */
function capRuns(conversationInUse: string): void {
  const { runs, activities } = getState();
  const isSpared = (run: Run) =>
    run.status === "running" ||
    run.conversationId === conversationInUse ||
    run.processes?.some((process) => process.status === "running");
  const dropped = runs.filter((run) => !isSpared(run)).slice(0, Math.max(0, runs.length - MAX_RUNS));
  if (dropped.length === 0) return;
  const kept = { ...activities };
  for (const key of dropped.flatMap((run) => run.activityIds)) delete kept[key];
  setState({ runs: runs.filter((run) => !dropped.includes(run)), activities: kept });
}

export function startRun({ runId, prompt, ...details }: NewRun): void {
  const now = Date.now();
  const run: Run = {
    ...details,
    id: runId,
    title: runTitle(prompt),
    startedAt: now,
    lastEventAt: now,
    status: "running",
    phase: "thinking",
    activityIds: [],
  };
  if (!run.background) foregroundRunId = runId;
  batch(() => {
    setState({ runs: [...getState().runs, run] });
    capRuns(run.conversationId);
    appendTurn(run.conversationId, {
      id: runTurnId(runId),
      sender: "assistant",
      who: PRODUCT_NAME,
      avatar: PRODUCT_INITIAL,
      at: now,
      runId,
      planId: run.planId,
      badge: run.modelLabel,
      modeBadge: run.mode,
      blocks: [],
      thinkingStartedAt: now,
    });
  });
}

export function setUsage(run: Run, usage: Usage): void {
  patchRun(run.id, { usage });
  updateRunTurn(run, (turn) => ({ ...turn, usage }));
}

/** Ends whatever still waits or spins in a run that is over. */
function closeOpenWork(run: Run): void {
  const now = Date.now();
  const { activities, approvals, pendingQuestions } = getState();
  forgetStreamingArguments(run.activityIds);
  for (const key of run.activityIds) {
    const status = activities[key]?.status;
    if (status === "running" || status === "pending_approval")
      patchActivity(key, { status: "failed", endedAt: now, ...NO_CHANGE });
  }
  const isOpen = (approval: Approval) => approval.runId === run.id && !approval.decision;
  // A new list would redraw every card that reads the approvals, and most runs leave none open.
  if (approvals.some(isOpen))
    setState({
      approvals: approvals.map((approval) =>
        isOpen(approval) ? { ...approval, decision: "denied", decidedAt: now } : approval,
      ),
    });
  if (pendingQuestions[run.conversationId]?.runId === run.id)
    setEntry("pendingQuestions", run.conversationId, undefined);
  if (getState().compaction[run.conversationId]?.compacting)
    setEntry("compaction", run.conversationId, undefined);
  updateRunTurn(run, stopThinking);
}

function settle(runId: string, status: Exclude<RunStatus, "running">, error?: string): boolean {
  const run = findRun(runId);
  if (run?.status !== "running") return false;
  batch(() => {
    if (status === "completed" && !run.usage && run.streamedChars) {
      const outputTokens = Math.max(1, Math.round(run.streamedChars / CHARACTERS_PER_TOKEN));
      setUsage(run, { outputTokens, backend: "agent" });
    }
    closeOpenWork(run);
    patchRun(runId, { status, error, endedAt: Date.now(), notice: undefined });
    flushDeferredBlocks(run.conversationId);
  });
  return true;
}

export const completeRun = (runId: string) => settle(runId, "completed");
export const cancelRun = (runId: string) => settle(runId, "cancelled");

/** False when the run was not running, so that the error was not recorded. */
export const failRun = (runId: string, error: string) => settle(runId, "failed", error);

export function cancelActiveRun(conversationId: string): void {
  const run = getState().runs.findLast(
    (other) => other.conversationId === conversationId && other.status === "running",
  );
  if (run) cancelRun(run.id);
}

/** Settles a run whose end is known from elsewhere than its events. */
export function settleRunFromOutcome(
  runId: string,
  outcome: Exclude<RunStatus, "running">,
  message?: string,
): void {
  if (settle(runId, outcome, outcome === "failed" ? message || "The agent failed." : undefined)) return;
  // Events replayed into a run that had already ended may have left calls open.
  const run = findRun(runId);
  if (run) batch(() => closeOpenWork(run));
}

/** Cancels runs that the back end no longer has; all running ones by default. Time away is not thinking time. */
export function settleStaleRuns(runs: readonly Run[] = getState().runs): void {
  batch(() => {
    for (const run of runs) {
      if (findRun(run.id)?.status !== "running") continue;
      updateRunTurn(run, (turn) => ({ ...turn, thinkingStartedAt: undefined }));
      cancelRun(run.id);
    }
  });
}
