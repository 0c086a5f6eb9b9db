// The tool calls of runs, from their first event to their result, and the approvals that they wait for.
import type { ApprovalRequest } from "@/lib/platform/ipc";
import { capOutput, stripAnsi } from "@/lib/session/tools/output";
import { firstText, PartialStringField, type Payload } from "@/lib/session/tool-payload";
import { activityTarget } from "@/lib/session/tools/target";
import { recordSessionGrant } from "./grants";
import { takeHooksWaitingFor } from "./side-blocks";
import {
  appendBlocks,
  batch,
  findRun,
  getState,
  patchActivity,
  patchRun,
  setEntry,
  setState,
  updateRunTurn,
} from "./state";
import { finishedActivity } from "./tool-result";
import { stopThinking } from "./transcript";
import type { Activity, ApprovalDecision, Run } from "./types";

const MAX_APPROVALS = 200;
const MAX_INPUT_PREVIEW = 20_000;
// What a call is writing. The text that an edit replaces is no part of that.
const PREVIEW_KEYS = ["content", "newString", "new_str", "patch", "diff", "text", "command"];
const EXPIRED = "This request expired before an answer reached it, so the step did not run.";

/** What has been read of the arguments of each call that is still streaming them, by activity key. */
const streamingArguments = new Map<string, PartialStringField>();

const nthKey = (runId: string, callId: string, n: number) => `${runId}:${callId}${n > 0 ? `~${n}` : ""}`;

function callsWithId(runId: string, callId: string): number {
  const { activities } = getState();
  let count = 0;
  while (nthKey(runId, callId, count) in activities) count++;
  return count;
}

/** The key of the latest call with that id. Some models use an id again, even within one run. */
export function activityKey(runId: string, callId: string): string {
  return nthKey(runId, callId, callsWithId(runId, callId) - 1);
}

/** The key for a call that is starting: that of the open call with this id, or else a new one. */
export function openActivityKey(runId: string, callId: string): string {
  const key = activityKey(runId, callId);
  const latest = getState().activities[key];
  return latest?.endedAt === undefined ? key : nthKey(runId, callId, callsWithId(runId, callId));
}

export const approvalCallId = (call: { id: string; callId?: string }) => call.callId ?? call.id;

function addApproval(run: Run, activity: Activity): void {
  const approval = {
    id: activity.id,
    callId: activity.callId,
    runId: run.id,
    conversationId: run.conversationId,
    workspaceRoot: run.workspaceRoot,
    toolName: activity.name,
    target: activityTarget(activity),
    requestedAt: Date.now(),
  };
  setState({ approvals: [...getState().approvals, approval].slice(-MAX_APPROVALS) });
}

function decideApproval(key: string, decision: ApprovalDecision): void {
  const { approvals } = getState();
  const index = approvals.findLastIndex((approval) => approval.id === key);
  const approval = approvals[index];
  if (approval && approval.decision !== decision)
    setState({
      approvals: approvals.with(index, {
        ...approval,
        decision,
        decidedAt: approval.decidedAt ?? Date.now(),
      }),
    });
}

interface CallUpdate {
  status: "running" | "pending_approval";
  name?: string;
  payload?: Payload;
  approvalRequest?: ApprovalRequest;
  /** What the call would change, from the back end, which made it from the file as it is. */
  diff?: string;
}

/** For a call that ends without a result: the diff of its request said only what it would have changed. */
export const NO_CHANGE = { diff: undefined };

/** Records a call, or moves an open one on. Answers its key. */
export function upsertActivity(run: Run, callId: string, update: CallUpdate): string {
  const key = openActivityKey(run.id, callId);
  const open = getState().activities[key];
  const payload = update.payload ?? open?.payload;
  const activity: Activity = {
    ...open,
    id: key,
    callId,
    runId: run.id,
    conversationId: run.conversationId,
    name: update.name || open?.name || "tool",
    payload,
    // A request asked again keeps what the earlier one said and the new one leaves out.
    approvalRequest: update.approvalRequest
      ? { ...open?.approvalRequest, ...update.approvalRequest }
      : open?.approvalRequest,
    diff: update.diff ?? open?.diff,
    path: firstText(payload, "path", "file_path") ?? open?.path,
    status: update.status,
    startedAt: Date.now(),
  };
  setEntry("activities", key, activity);

  const wasPending = open?.status === "pending_approval";
  if (update.status === "pending_approval" && !wasPending) addApproval(run, activity);
  if (update.status === "running" && wasPending) decideApproval(key, "allow_once");
  if (!open) {
    updateRunTurn(run, stopThinking);
    appendBlocks(run, ...takeHooksWaitingFor(key), { kind: "tool", toolCallId: key });
    patchRun(run.id, { activityIds: [...run.activityIds, key] });
  }
  return key;
}

export function appendInput(run: Run, callId: string, name: string | undefined, delta: string): void {
  const key = upsertActivity(run, callId, { status: "running", name });
  let field = streamingArguments.get(key);
  if (!field) streamingArguments.set(key, (field = new PartialStringField(PREVIEW_KEYS, MAX_INPUT_PREVIEW)));
  const preview = field.append(delta);
  patchActivity(key, {
    inputPreview: preview?.text && preview.cut ? `…[truncated]\n${preview.text}` : preview?.text,
  });
}

export function appendOutput(run: Run, callId: string, stream: "stdout" | "stderr", text: string): void {
  const activity = getState().activities[activityKey(run.id, callId)];
  if (activity && text)
    patchActivity(activity.id, { [stream]: capOutput((activity[stream] ?? "") + stripAnsi(text)) });
}

export function finishActivity(run: Run, callId: string, result: unknown): void {
  const activity = getState().activities[activityKey(run.id, callId)];
  if (!activity) return;
  const finished = finishedActivity(activity, result, Date.now());
  setEntry("activities", activity.id, finished);
  streamingArguments.delete(activity.id);
  // The request was answered elsewhere: by a change of mode, or before the page was reloaded.
  if (activity.status === "pending_approval")
    decideApproval(activity.id, finished.status === "succeeded" ? "allow_once" : "denied");
}

export function recordApprovalDecision(key: string, decision: ApprovalDecision): void {
  const activity = getState().activities[key];
  if (activity?.status !== "pending_approval") return;
  if (decision === "allow_session") recordSessionGrant(activity.conversationId, activity);
  const now = Date.now();
  batch(() => {
    decideApproval(key, decision);
    patchActivity(
      key,
      decision === "denied"
        ? { status: "denied", endedAt: now, ...NO_CHANGE }
        : { status: "running", startedAt: now },
    );
    if (findRun(activity.runId)?.phase === "awaiting_approval")
      patchRun(activity.runId, { phase: "tool", lastEventAt: now });
  });
}

export function markApprovalExpired(key: string): void {
  batch(() => {
    decideApproval(key, "denied");
    patchActivity(key, {
      status: "failed",
      endedAt: Date.now(),
      stderr: getState().activities[key]?.stderr || EXPIRED,
      ...NO_CHANGE,
    });
  });
}

export function closeQuestion(run: Run, callId: string): void {
  const question = getState().pendingQuestions[run.conversationId];
  if (question?.runId === run.id && question.toolCallId === callId)
    setEntry("pendingQuestions", run.conversationId, undefined);
}

export function markQuestionExpired(runId: string, callId: string): void {
  const run = findRun(runId);
  if (!run) return;
  const key = activityKey(runId, callId);
  batch(() => {
    closeQuestion(run, callId);
    if (!getState().activities[key]?.ask) patchActivity(key, { ask: { outcome: "timed_out", answers: [] } });
  });
}

/** Without keys, forgets the arguments of every call; a call that never ends would otherwise keep them. */
export function forgetStreamingArguments(keys?: readonly string[]): void {
  if (!keys) return streamingArguments.clear();
  for (const key of keys) streamingArguments.delete(key);
}
