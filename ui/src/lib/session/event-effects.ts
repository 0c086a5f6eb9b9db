// What each kind of run event does to the store.
import { handleUnauthorized } from "@/lib/platform/cloud";
import { chatErrorText, reportRunError } from "@/lib/platform/errors";
import type { RunEvent, RunEventOf } from "@/lib/platform/ipc";
import { parsePayload } from "@/lib/session/tool-payload";
import {
  activityKey,
  appendInput,
  appendOutput,
  closeQuestion,
  finishActivity,
  openActivityKey,
  upsertActivity,
} from "./activities";
import { withHelperComplete, withHelperSpawned, withHelperStep } from "./helper-agents";
import { addProgressNote, addRuleProposal } from "./learnings";
import { noteKind } from "./notes";
import { ingestProcessEvent } from "./processes";
import { cancelRun, completeRun, failRun, setUsage } from "./runs";
import { addHookBlock } from "./side-blocks";
import {
  appendBlocks,
  findRunTurn,
  getState,
  patchActivity,
  patchRun,
  setEntry,
  updateRunTurn,
} from "./state";
import { withText, withThinking } from "./transcript";
import type { Run, Turn } from "./types";

const MICROS_PER_DOLLAR = 1_000_000;

function stream(run: Run, text: string, append: (turn: Turn, text: string) => Turn): void {
  if (!text) return;
  updateRunTurn(run, (turn) => append(turn, text));
  patchRun(run.id, { streamedChars: (run.streamedChars ?? 0) + text.length });
}

function addCost(run: Run, cost: RunEventOf<"cost_update">): void {
  const {
    inputTokens = 0,
    outputTokens = 0,
    costUsd = 0,
    cacheReadTokens,
    cacheWriteTokens,
  } = run.usage ?? {};
  const usesCache = cost.tokensCacheRead > 0 || cost.tokensCacheWrite > 0 || cacheReadTokens !== undefined;
  setUsage(run, {
    backend: run.usage?.backend ?? "agent",
    inputTokens: inputTokens + cost.tokensPrompt,
    outputTokens: outputTokens + cost.tokensCompletion,
    costUsd: costUsd + cost.costUsdMicros / MICROS_PER_DOLLAR,
    ...(usesCache && {
      cacheReadTokens: (cacheReadTokens ?? 0) + cost.tokensCacheRead,
      cacheWriteTokens: (cacheWriteTokens ?? 0) + cost.tokensCacheWrite,
    }),
  });
}

function endCompaction(run: Run, event: RunEventOf<"compact_end">): void {
  const started = getState().compaction[run.conversationId];
  const { afterTokens: after, tokensFreed: freed } = event;
  const before = event.beforeTokens ?? started?.beforeTokens ?? after + freed;
  const summary = event.summary?.trim() ?? "";
  const earlier = findRunTurn(run)?.blocks.filter((block) => block.kind === "compact").length ?? 0;
  const method = summary ? "summary" : "snip";
  appendBlocks(run, {
    kind: "compact",
    id: `auto-${run.id}-${earlier}`,
    before,
    after,
    freed,
    summary,
    method,
    applied: false,
  });
  setEntry("compaction", run.conversationId, {
    compacting: false,
    reason: started?.reason,
    beforeTokens: before,
    afterTokens: after,
    tokensFreed: freed,
    summary,
    updatedAt: Date.now(),
  });
}

function endWithError(run: Run, error: RunEventOf<"run_error">): void {
  if (error.code === "ZUVO_RUN_CANCELLED") cancelRun(run.id);
  else if (error.code === "ZUVO_AUTH_UNAUTHORIZED") {
    if (cancelRun(run.id)) void handleUnauthorized();
  } else if (failRun(run.id, chatErrorText(error.message))) reportRunError(error.code, error.message, error);
}

function startCall(run: Run, { toolCallId, name, arguments: input }: RunEventOf<"tool_start">): void {
  const latest = getState().activities[activityKey(run.id, toolCallId)];
  // Some engines announce a call only after its approval. A denied one then waits for its result.
  if (latest?.status === "denied" && latest.durationMs === undefined) return;
  upsertActivity(run, toolCallId, { status: "running", name, payload: parsePayload(input) });
}

function askQuestion(run: Run, { toolCallId, questions }: RunEventOf<"user_input_required">): void {
  if (!getState().activities[openActivityKey(run.id, toolCallId)])
    upsertActivity(run, toolCallId, { status: "running", name: "ask_user", payload: { questions } });
  setEntry("pendingQuestions", run.conversationId, { runId: run.id, toolCallId, questions, at: Date.now() });
}

type Effects = { [Kind in RunEvent["kind"]]?: (run: Run, event: RunEventOf<Kind>) => void };

const EFFECTS: Effects = {
  text_delta: (run, { text }) => stream(run, text, withText),
  thinking_delta: (run, { text }) => stream(run, text, withThinking),
  tool_start: startCall,
  // The diff of what the call would change is the activity's own, dropped if the call never runs.
  approval_required: (run, { kind: _, toolCallId, name, arguments: input, diff, ...approvalRequest }) =>
    upsertActivity(run, toolCallId, {
      status: "pending_approval",
      name,
      payload: parsePayload(input),
      approvalRequest,
      diff,
    }),
  user_input_required: askQuestion,
  user_input_resolved: (run, { toolCallId }) => closeQuestion(run, toolCallId),
  tool_input_delta: (run, event) => appendInput(run, event.toolCallId, event.name, event.delta),
  tool_output_delta: (run, event) => appendOutput(run, event.toolCallId, event.stream, event.text),
  tool_media: (run, event) =>
    patchActivity(activityKey(run.id, event.toolCallId), { previewImage: event.imageDataUrl }),
  tool_end: (run, { toolCallId, result }) => {
    closeQuestion(run, toolCallId);
    finishActivity(run, toolCallId, result);
  },
  hook_result: (run, { kind, toolCallId, ...hook }) => {
    const keyOf = hook.hookEvent === "PostToolUse" ? activityKey : openActivityKey;
    addHookBlock(run, { ...hook, toolCallId: toolCallId && keyOf(run.id, toolCallId) });
  },
  cost_update: addCost,
  context_usage: (run, { snapshot }) => {
    setEntry("contexts", run.conversationId, snapshot);
    setEntry("contextTimes", run.conversationId, Date.now());
  },
  context_warning: (run, { kind, ...context }) => patchRun(run.id, { context }),
  compact_start: (run, { reason, beforeTokens }) =>
    setEntry("compaction", run.conversationId, {
      compacting: true,
      reason,
      beforeTokens,
      updatedAt: Date.now(),
    }),
  compact_end: endCompaction,
  progress_note: (run, event) =>
    addProgressNote(run.conversationId, {
      id: event.noteId || `note-${crypto.randomUUID()}`,
      kind: noteKind(event.noteKind),
      text: event.text,
      at: Date.now(),
    }),
  rule_proposal: ({ id: runId, conversationId }, { proposalId: id, text, scope, target }) =>
    addRuleProposal({ id, conversationId, runId, text, scope, target, status: "proposed", at: Date.now() }),
  process_started: (run, event) => ingestProcessEvent(run.id, event),
  process_exited: (run, event) => ingestProcessEvent(run.id, event),
  subagent_spawned: (run, event) => {
    const toolCallId = event.toolCallId && activityKey(run.id, event.toolCallId);
    patchRun(run.id, { helpers: withHelperSpawned(run.helpers ?? [], { ...event, toolCallId }) });
  },
  subagent_step: (run, event) => patchRun(run.id, { helpers: withHelperStep(run.helpers ?? [], event) }),
  subagent_complete: (run, event) =>
    patchRun(run.id, { helpers: withHelperComplete(run.helpers ?? [], event) }),
  run_notice: (run, { text }) =>
    run.status === "running" && patchRun(run.id, { notice: text, lastEventAt: Date.now() }),
  run_complete: (run) => completeRun(run.id),
  run_error: endWithError,
};

export function applyEffect(run: Run, event: RunEvent): void {
  (EFFECTS[event.kind] as ((run: Run, event: RunEvent) => void) | undefined)?.(run, event);
}
