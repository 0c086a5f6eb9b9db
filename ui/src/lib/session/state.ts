// Holds the session state and tells subscribers about it. Everything else in this folder changes it
// through the functions here.
import { ruleOf, stateOf } from "./fields";
import type { Activity, Block, Run, SessionState, Turn } from "./types";

/** When subscribers hear of a change. The state itself always changes at once. */
export type Publish = "now" | "next-frame" | "when-quiet";

const QUIET_MS = 300;
const FRAME_MS = 16;
/** A hidden window gets no frames, yet its history must still be saved. */
const FRAME_TIMEOUT_MS = 250;

export const EMPTY_STATE: SessionState = stateOf((field) => ruleOf(field).empty);

let current = EMPTY_STATE;
let published = EMPTY_STATE;
let batchDepth = 0;
let frameTimer: ReturnType<typeof setTimeout> | undefined;
let quietTimer: ReturnType<typeof setTimeout> | undefined;
const listeners = new Set<() => void>();

export const getState = () => current;

/** The state that subscribers last heard of. Views draw from this one. */
export const getPublishedState = () => published;

export function subscribe(listener: () => void): () => void {
  listeners.add(listener);
  return () => void listeners.delete(listener);
}

function publishNow(): void {
  clearTimeout(frameTimer);
  clearTimeout(quietTimer);
  frameTimer = undefined;
  if (published === current) return;
  published = current;
  for (const listener of [...listeners]) listener();
}

function publish(when: Publish): void {
  if (batchDepth > 0) return;
  if (when === "now") return publishNow();
  if (when === "when-quiet") {
    clearTimeout(quietTimer);
    quietTimer = setTimeout(publishNow, QUIET_MS);
  } else if (frameTimer === undefined) {
    const hasFrames = typeof requestAnimationFrame === "function";
    frameTimer = setTimeout(publishNow, hasFrames ? FRAME_TIMEOUT_MS : FRAME_MS);
    if (hasFrames) requestAnimationFrame(publishNow);
  }
}

/** Makes several changes that subscribers see as one. */
export function batch<T>(change: () => T, when: Publish = "now"): T {
  batchDepth++;
  try {
    return change();
  } finally {
    batchDepth--;
    publish(when);
  }
}

export function setState(patch: Partial<SessionState>, when: Publish = "now"): void {
  current = { ...current, ...patch };
  publish(when);
}

type KeyedField = Exclude<keyof SessionState, "runs" | "approvals">;

/** Sets one entry of a keyed field; `undefined` removes it. */
export function setEntry<Field extends KeyedField>(
  field: Field,
  key: string,
  value: SessionState[Field][string] | undefined,
  when: Publish = "now",
): void {
  if (current[field][key] === value) return;
  const entries: Record<string, unknown> = { ...current[field], [key]: value };
  if (value === undefined) delete entries[key];
  setState({ [field]: entries }, when);
}

export const findRun = (runId: string | undefined) => current.runs.findLast((run) => run.id === runId);

export function patchRun(runId: string, patch: Partial<Run>): void {
  setState({ runs: current.runs.map((run) => (run.id === runId ? { ...run, ...patch } : run)) });
}

export function patchActivity(key: string, patch: Partial<Activity>): void {
  const activity = current.activities[key];
  if (activity) setEntry("activities", key, { ...activity, ...patch });
}

export const runTurnId = (runId: string) => `a-${runId}`;

/** Replaces the assistant turn of a run, when it is in memory. */
export function updateRunTurn(run: Run, change: (turn: Turn) => Turn): void {
  const turns = current.transcripts[run.conversationId] ?? [];
  const index = turns.findLastIndex((turn) => turn.runId === run.id);
  const turn = turns[index];
  const changed = turn && change(turn);
  if (changed && changed !== turn) setEntry("transcripts", run.conversationId, turns.with(index, changed));
}

export function findRunTurn(run: Run): Turn | undefined {
  return current.transcripts[run.conversationId]?.findLast((turn) => turn.runId === run.id);
}

export function appendBlocks(run: Run, ...blocks: Block[]): void {
  if (blocks.length > 0) updateRunTurn(run, (turn) => ({ ...turn, blocks: [...turn.blocks, ...blocks] }));
}
