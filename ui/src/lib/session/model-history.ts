// The conversation as the model is told it.
import { turnText } from "@/lib/session/reply/reply-text";
import type { Payload } from "@/lib/session/tool-payload";
import { conversationCompaction, isCompactedTurn } from "./compaction";
import type { Activity, SessionState, Turn } from "./types";

export const COMPACT_SUMMARY_HEADING = "[Summary of the earlier part of this conversation]";
const DEFAULT_LENGTH = 20;

export interface HistoryToolCall {
  toolCallId: string;
  name: string;
  input: Payload;
  ok: boolean;
  output: Pick<Activity, "path" | "diff" | "plus" | "minus" | "stdout" | "stderr" | "details"> & {
    exit_code?: number;
  };
}

export interface HistoryEntry {
  role: "user" | "assistant";
  text: string;
  toolCalls?: HistoryToolCall[];
  /** Absent for a summary note that stands alone. */
  turnId?: string;
}

export const compactSummaryNote = (summary: string) => `${COMPACT_SUMMARY_HEADING}\n${summary.trim()}`;

export function withSummaryNote(entries: HistoryEntry[], summary: string | undefined): HistoryEntry[] {
  if (!summary) return entries;
  const note = compactSummaryNote(summary);
  const [first, ...rest] = entries;
  if (first?.role === "user") return [{ ...first, text: `${note}\n\n${first.text}` }, ...rest];
  return [{ role: "user", text: note }, ...entries];
}

export function selectCompactionSummary(state: SessionState, conversationId: string): string | undefined {
  return conversationCompaction(state, conversationId).summary;
}

function toolCallsOf(state: SessionState, turn: Turn): HistoryToolCall[] {
  return turn.blocks
    .flatMap((block) => (block.kind === "tool" && state.activities[block.toolCallId]) || [])
    .map(
      ({
        id,
        callId,
        name,
        payload,
        status,
        path,
        diff,
        plus,
        minus,
        stdout,
        stderr,
        details,
        exitCode,
      }) => ({
        toolCallId: callId ?? id,
        name,
        input: payload ?? {},
        ok: status !== "failed" && status !== "denied",
        output: { path, diff, plus, minus, stdout, stderr, details, exit_code: exitCode },
      }),
    );
}

/**
 * The newest `length` entries, or all of them. The walk starts at the newest turn and stops there, so that the
 * history of a long conversation costs no more than that of a short one.
 */
export function toolHistoryEntries(
  state: SessionState,
  conversationId: string,
  length = Infinity,
  keep: (entry: HistoryEntry) => boolean = () => true,
): HistoryEntry[] {
  const compaction = conversationCompaction(state, conversationId);
  const turns = state.transcripts[conversationId] ?? [];
  const entries: HistoryEntry[] = [];
  for (let index = turns.length - 1; index >= 0 && entries.length < length; index--) {
    const turn = turns[index]!;
    if (isCompactedTurn(turn, compaction)) continue;
    const entry = {
      role: turn.sender,
      text: turnText(turn),
      toolCalls: toolCallsOf(state, turn),
      turnId: turn.id,
    };
    if ((entry.text || entry.toolCalls.length > 0) && keep(entry)) entries.push(entry);
  }
  return entries.reverse();
}

export function selectToolHistory(
  state: SessionState,
  conversationId: string,
  length = DEFAULT_LENGTH,
): HistoryEntry[] {
  const entries = toolHistoryEntries(state, conversationId, length);
  return withSummaryNote(entries, selectCompactionSummary(state, conversationId));
}

/** The words alone, without tool calls. */
export function selectHistory(
  state: SessionState,
  conversationId: string,
  length = DEFAULT_LENGTH,
): HistoryEntry[] {
  const entries = toolHistoryEntries(state, conversationId, length, (entry) => entry.text !== "");
  return withSummaryNote(
    entries.map(({ role, text }) => ({ role, text })),
    selectCompactionSummary(state, conversationId),
  );
}
