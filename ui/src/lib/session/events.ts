// Brings run events into the store: each to its run, once, and in order, also across a page reload.
import {
  decodeRunEvent,
  ipcClient,
  listen,
  type RunEvent,
  type RunEventLine,
  runEventOrigin,
} from "@/lib/platform/ipc";
import { applyEffect } from "./event-effects";
import { completeRun, foregroundRun, settleStaleRuns } from "./runs";
import { batch, findRun, getState, patchRun } from "./state";
import type { Run, RunPhase } from "./types";

const MAX_EARLY_EVENTS = 400;
const MAX_EARLY_RUNS = 16;
const PHASE_REFRESH_MS = 250;

const PHASES: Partial<Record<RunEvent["kind"], RunPhase>> = {
  text_delta: "responding",
  thinking_delta: "thinking",
  tool_start: "tool",
  tool_input_delta: "tool",
  tool_output_delta: "tool",
  tool_end: "thinking",
  approval_required: "awaiting_approval",
  user_input_required: "awaiting_input",
  user_input_resolved: "tool",
};

const OPENS_CALL = new Set<RunEvent["kind"]>([
  "tool_start",
  "tool_input_delta",
  "approval_required",
  "user_input_required",
]);

/** Live events that wait while missed ones are being replayed. */
let heldEvents: RunEventLine[] | undefined;
/** The re-attachments under way. */
let reattaching = 0;
/** Events of runs that the store does not know yet. */
const earlyEvents = new Map<string, RunEventLine[]>();
let isBridgeStarted = false;

function keepEarlyEvent(runId: string, line: RunEventLine): void {
  earlyEvents.set(runId, [...(earlyEvents.get(runId) ?? []), line].slice(-MAX_EARLY_EVENTS));
  const [oldest] = earlyEvents.keys();
  if (oldest && earlyEvents.size > MAX_EARLY_RUNS) earlyEvents.delete(oldest);
}

/** The run of an event that names none, when that is beyond doubt. */
function guessRun(event: RunEvent): Run | undefined {
  const { runs, activities } = getState();
  const running = runs.filter((run) => run.status === "running");
  const callId = "toolCallId" in event ? event.toolCallId : undefined;
  const caller =
    callId && running.find((run) => run.activityIds.some((key) => activities[key]?.callId === callId));
  if (caller) return caller;
  if (running.some((run) => run.background)) return undefined;
  return foregroundRun() ?? (running.length === 1 ? running[0] : undefined);
}

function notePhase(run: Run, event: RunEvent): void {
  if (run.status !== "running" || event.kind === "run_notice") return;
  const phase = PHASES[event.kind] ?? run.phase;
  const now = Date.now();
  if (phase !== run.phase || run.notice || now - (run.lastEventAt ?? 0) >= PHASE_REFRESH_MS)
    patchRun(run.id, { phase, lastEventAt: now, notice: undefined });
}

export function ingestEvent(line: RunEventLine, replay = false, runIdHint?: string): void {
  if (heldEvents && !replay) return void heldEvents.push(line);
  const event = decodeRunEvent(line);
  if (event.kind === "other") return;
  const { runId = runIdHint, seq } = runEventOrigin(line);
  const run = runId ? findRun(runId) : guessRun(event);
  // Signs of life and notices say how the run is now, not what it did, so their numbers do not count.
  if (event.kind === "meta" || event.kind === "run_notice") {
    if (run)
      batch(() => {
        notePhase(run, event);
        applyEffect(run, event);
      });
    return;
  }
  if (!run) return runId && !replay ? keepEarlyEvent(runId, line) : undefined;
  if (seq !== undefined && seq <= (run.lastSeq ?? 0)) return;
  // Nothing would ever close a call that is opened after its run was stopped.
  if (run.status !== "running" && !replay && OPENS_CALL.has(event.kind)) return;

  batch(
    () => {
      if (seq !== undefined) patchRun(run.id, { lastSeq: seq });
      notePhase(run, event);
      applyEffect(run, event);
    },
    event.kind.endsWith("_delta") ? "next-frame" : "now",
  );
}

export function replayEvents(runId: string, lines: readonly RunEventLine[]): void {
  batch(() => lines.forEach((line) => ingestEvent(line, true, runId)));
}

/** Applies the events that came before the run was recorded. */
export function drainEventsForRun(runId: string): void {
  const lines = earlyEvents.get(runId) ?? [];
  earlyEvents.delete(runId);
  replayEvents(runId, lines);
}

/** Catches up with the runs that were running when their state was saved. */
export async function reattachRuns(): Promise<void> {
  const running = getState().runs.filter((run) => run.status === "running");
  if (running.length === 0) return;
  heldEvents ??= [];
  reattaching++;
  try {
    const wanted = running.map((run) => ({ runId: run.id, afterSeq: run.lastSeq ?? 0 }));
    const answers = await ipcClient.run.attach(wanted).catch(() => []);
    for (const run of running) {
      const answer = answers.find((other) => other.runId === run.id && other.known);
      if (answer) replayEvents(run.id, answer.events);
      if (answer?.state === "finished") completeRun(run.id);
      else if (!answer || answer.state === "interrupted") settleStaleRuns([run]);
      drainEventsForRun(run.id);
    }
  } finally {
    // A replay still on its way would find the live events of its run applied, and drop what they followed as old.
    if (--reattaching === 0) {
      const held = heldEvents;
      heldEvents = undefined;
      batch(() => held?.forEach((line) => ingestEvent(line)));
    }
  }
}

/** Listens to the back end's run events. Call it once stored runs are in the store. */
export function startSessionEventBridge(): () => void {
  if (isBridgeStarted) return () => {};
  isBridgeStarted = true;
  const stopListening = listen("agent://app", (line) => ingestEvent(line));
  void reattachRuns();
  return () => {
    isBridgeStarted = false;
    stopListening();
  };
}

export function forgetWaitingEvents(): void {
  earlyEvents.clear();
}
