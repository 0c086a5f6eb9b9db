// Compactions that the interface applies: old turns stay visible, but leave the model's history.
import type { ContextSnapshot } from "@/lib/platform/ipc";
import { batch, getState, setEntry } from "./state";
import type { CompactBlock, SessionState, Turn } from "./types";

export interface AppliedCompaction extends Omit<CompactBlock, "kind" | "applied"> {
  conversationId: string;
  compactedThroughTurnId: string;
}

export interface ActiveCompaction {
  ids: ReadonlySet<string>;
  /** The summary of the latest compaction, when it has one. */
  summary?: string;
}

export function activeCompaction(turns: readonly Turn[]): { ids: string[]; latest?: CompactBlock } {
  const applied = turns.flatMap((turn) =>
    turn.blocks.filter((block): block is CompactBlock => block.kind === "compact" && block.applied),
  );
  return { ids: applied.map((block) => block.id), latest: applied.at(-1) };
}

/** Like `activeCompaction`, counting the archived pages too. */
export function conversationCompaction(state: SessionState, conversationId: string): ActiveCompaction {
  const { ids, latest } = activeCompaction(state.transcripts[conversationId] ?? []);
  const pages = state.archives[conversationId]?.pages ?? [];
  const summary = latest ? latest.summary : pages.findLast((page) => page.summary)?.summary;
  return {
    ids: new Set([...pages.flatMap((page) => page.compactIds), ...ids]),
    summary: summary?.trim() || undefined,
  };
}

/** A turn whose compaction was cut away by an edit or a retry counts again. */
export function isCompactedTurn(turn: Turn, compaction: ActiveCompaction): boolean {
  return turn.compacted !== undefined && compaction.ids.has(turn.compacted);
}

function withTokensFreed(snapshot: ContextSnapshot, freed: number): ContextSnapshot {
  const tokensOf = (id: string) => snapshot.categories.find((category) => category.id === id)?.tokens ?? 0;
  const fromMessages = Math.min(freed, tokensOf("messages"));
  const fromResults = Math.min(freed - fromMessages, tokensOf("tool_results"));
  const taken = fromMessages + fromResults;
  const changes: Record<string, number> = {
    messages: -fromMessages,
    tool_results: -fromResults,
    free_space: taken,
  };
  const categories = snapshot.categories.map((category) => {
    const change = changes[category.id];
    return change ? { ...category, tokens: category.tokens + change, estimated: true } : category;
  });
  return { ...snapshot, categories, used: Math.max(0, snapshot.used - taken), authoritative: false };
}

export function applyCompaction({
  conversationId,
  compactedThroughTurnId,
  ...details
}: AppliedCompaction): void {
  const state = getState();
  const turns = state.transcripts[conversationId] ?? [];
  const through = turns.findIndex((turn) => turn.id === compactedThroughTurnId);
  const isReply = (turn: Turn) => turn.sender === "assistant";
  const holder = turns.slice(0, through + 1).findLast(isReply) ?? turns.find(isReply);
  if (through < 0 || !holder) return;

  const earlier = conversationCompaction(state, conversationId);
  const block: CompactBlock = { kind: "compact", applied: true, ...details };
  const marked = turns.map((turn, index) => {
    const next =
      index <= through && !isCompactedTurn(turn, earlier) ? { ...turn, compacted: block.id } : turn;
    return turn === holder ? { ...next, blocks: [...turn.blocks, block] } : next;
  });
  const context = state.contexts[conversationId];
  batch(() => {
    setEntry("transcripts", conversationId, marked);
    setEntry("contexts", conversationId, context && withTokensFreed(context, block.freed));
    setEntry("compaction", conversationId, {
      compacting: false,
      beforeTokens: block.before,
      afterTokens: block.after,
      tokensFreed: block.freed,
      summary: block.summary,
      updatedAt: Date.now(),
    });
  });
}
