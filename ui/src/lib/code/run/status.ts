// What is said about a run while it works.
import { type Activity, awaitsApproval, type Run, type Usage } from "@/lib/session";
import { toolVerb } from "@/lib/session/tools/names";
import { collapseSpaces } from "@/lib/base/wording";

export const STALL_MS = 45_000;
const MAX_QUOTE = 44;

function quoted(request: string): string {
  const text = collapseSpaces(request);
  if (text.length <= MAX_QUOTE) return text;
  const space = text.lastIndexOf(" ", MAX_QUOTE);
  return `${text.slice(0, space > MAX_QUOTE / 2 ? space : MAX_QUOTE).replace(/[ ,.;:]+$/, "")}…`;
}

const THINKING = ["Thinking it through…", "Pulling an answer together…"];
const ACTING = ["Working out where to start…", "Lining up the first step…"];
const MODE_PHRASES = {
  Plan: ["Weighing the approach…", "Outlining the steps…"],
  Ask: THINKING,
  Chat: THINKING,
  Auto: ACTING,
  Manual: ACTING,
};

/** Shown in turn until the run has something to show. */
export function preamblePhrases({ title, workspaceName, mode }: Run): string[] {
  return [
    title === "Untitled run" ? "Reading your request…" : `Reading “${quoted(title)}”…`,
    ...(workspaceName ? [`Getting oriented in ${workspaceName}…`] : []),
    ...MODE_PHRASES[mode],
    "This one is taking a little longer…",
  ];
}

export function formatElapsed(milliseconds: number): string {
  const seconds = Math.max(0, Math.floor(milliseconds / 1000));
  return seconds < 60
    ? `${seconds}s`
    : `${Math.floor(seconds / 60)}m ${String(seconds % 60).padStart(2, "0")}s`;
}

export function thinkingTime(milliseconds: number): string {
  if (milliseconds < 1000) return "less than a second";
  return milliseconds < 10_000 ? `${(milliseconds / 1000).toFixed(1)}s` : formatElapsed(milliseconds);
}

export const isWaitingForUser = ({ phase }: Run) =>
  phase === "awaiting_approval" || phase === "awaiting_input";

export function runStatus(run: Run, activities: readonly Activity[], now: number) {
  const working = activities.findLast(({ status, name }) => status === "running" && name !== "ask_user");
  const pending = activities.find(awaitsApproval);
  const silentMs = now - (run.lastEventAt ?? run.startedAt);
  const stalled = silentMs > STALL_MS && !isWaitingForUser(run) && !working;
  const running = `running ${(working ?? pending)?.name ?? "a tool"}…`;
  const byPhase = {
    thinking: "working…",
    responding: "responding…",
    awaiting_input: "needs your input…",
    awaiting_approval: `waiting for your approval${pending ? ` to ${toolVerb(pending.name)}` : ""}…`,
    tool: running,
  };
  const text =
    run.notice ??
    (stalled ? "waiting for the model…" : working ? running : run.phase ? byPhase[run.phase] : "starting…");
  return { text, stalled, silentMs, working, pending };
}

/** The figures of a turn, as a short label and its breakdown. */
export function usageFigures({
  inputTokens,
  outputTokens,
  cacheReadTokens,
  cacheWriteTokens,
  costUsd,
}: Usage) {
  const tokens = {
    Input: inputTokens,
    Output: outputTokens,
    "Cache read": cacheReadTokens,
    "Cache write": cacheWriteTokens,
  };
  const rows = Object.entries(tokens).flatMap(([label, count]) =>
    count ? [{ label, value: count.toLocaleString("en-US") }] : [],
  );
  const cost = costUsd ? `$${costUsd.toFixed(costUsd < 1 ? 4 : 2)}` : undefined;
  const total = ((inputTokens ?? 0) + (outputTokens ?? 0)).toLocaleString("en-US");
  return {
    label: `${total} tokens${cost ? ` · ${cost}` : ""}`,
    rows: cost ? [...rows, { label: "Cost", value: cost }] : rows,
  };
}
