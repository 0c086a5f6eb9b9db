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

export function toolHistoryEntries(state: SessionState, conversationId: string): HistoryEntry[] {
  const compaction = conversationCompaction(state, conversationId);
  return (state.transcripts[conversationId] ?? [])
    .filter((turn) => !isCompactedTurn(turn, compaction))
    .map((turn) => ({
      role: turn.sender,
      text: turnText(turn),
      toolCalls: toolCallsOf(state, turn),
      turnId: turn.id,
    }))
    .filter((entry) => entry.text || entry.toolCalls.length > 0);
}

export function selectToolHistory(
  state: SessionState,
  conversationId: string,
  length = DEFAULT_LENGTH,
): HistoryEntry[] {
  const entries = toolHistoryEntries(state, conversationId).slice(-length);
  return withSummaryNote(entries, selectCompactionSummary(state, conversationId));
}

/** The words alone, without tool calls. */
export function selectHistory(
  state: SessionState,
  conversationId: string,
  length = DEFAULT_LENGTH,
): HistoryEntry[] {
  const entries = toolHistoryEntries(state, conversationId).flatMap(({ role, text }) =>
    text ? [{ role, text }] : [],
  );
  return withSummaryNote(entries.slice(-length), selectCompactionSummary(state, conversationId));
}
