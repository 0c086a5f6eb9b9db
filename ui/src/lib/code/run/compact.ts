// Replaces the older part of a conversation with a summary, by request or before a message would overflow.
import { create } from "zustand";
import { serviceJson } from "@/lib/platform/cloud";
import { describeThrown } from "@/lib/platform/errors";
import { type CompactSessionResult, type HistoryMessage, ipcClient } from "@/lib/platform/ipc";
import { currentChoices } from "@/lib/code/run/choices";
import { historyMessage } from "@/lib/code/run/prompt";
import { carriedMemory, modelRoute } from "@/lib/code/run/request";
import {
  selectActiveRun,
  selectCompactionSummary,
  selectContextForMeter,
  sessionStore,
  toolHistoryEntries,
  withSummaryNote,
} from "@/lib/session";
import { currentBackend, settingsStore } from "@/lib/settings";
import { addToast } from "@/lib/base/toasts";
import { COMPACT_FROM_PERCENT, contextReport, formatTokens } from "./context-report";

export const KEPT_MESSAGES = 10;
const MAX_WAIT_MS = 60_000;
const NOTHING_TO_COMPACT =
  "Nothing to compact yet — the newest 10 messages are always kept, so the conversation needs more than that.";

/** The compactions under way, by conversation. */
export const useCompactions = create<Record<string, Promise<unknown> | undefined>>(() => ({}));

export const isCompacting = (conversationId: string) =>
  useCompactions.getState()[conversationId] !== undefined;

function usedPercent(conversationId: string): number {
  const snapshot = selectContextForMeter(sessionStore.getState(), conversationId);
  return contextReport(snapshot, settingsStore.get().memory.maxContextTokens).usedPercent;
}

async function preferredModel() {
  if (currentBackend() === "ollama") return undefined;
  const answer = await serviceJson<{ modelId?: string; apiProvider?: string }>(
    "/agent/v1/models/compaction",
  ).catch(() => undefined);
  return answer?.modelId && answer.apiProvider
    ? { modelId: answer.modelId, provider: answer.apiProvider }
    : undefined;
}

async function summarise(conversationId: string, history: HistoryMessage[]): Promise<CompactSessionResult> {
  const own = currentChoices(conversationId).model;
  async function askModel(choice: { provider: string; modelId: string }) {
    const { directRouting, contextWindowConfigured, ...route } = await modelRoute(choice);
    return ipcClient.run.compactSession({
      conversationId,
      history,
      ...route,
      ...carriedMemory(conversationId),
    });
  }
  const preferred = await preferredModel();
  return preferred && preferred.modelId !== own.modelId
    ? askModel(preferred).catch(() => askModel(own))
    : askModel(own);
}

async function compact(conversationId: string): Promise<CompactSessionResult> {
  if (!(await sessionStore.restoreArchive(conversationId)))
    throw new Error("The older messages could not be read.");
  const earlierSummary = selectCompactionSummary(sessionStore.getState(), conversationId);
  const entries = withSummaryNote(
    toolHistoryEntries(sessionStore.getState(), conversationId),
    earlierSummary,
  );
  if (entries.length <= KEPT_MESSAGES) throw new Error(NOTHING_TO_COMPACT);

  const result = await summarise(conversationId, entries.map(historyMessage)).catch((cause: Error) => {
    throw /not enough conversation/i.test(cause.message) ? new Error(NOTHING_TO_COMPACT, { cause }) : cause;
  });
  const dropped = entries.slice(0, Math.max(0, entries.length - result.kept_messages.length));
  const compactedThroughTurnId = dropped.findLast((entry) => entry.turnId)?.turnId;
  if (!compactedThroughTurnId) throw new Error(NOTHING_TO_COMPACT);

  const snipped = result.method === "snip";
  sessionStore.applyCompaction({
    conversationId,
    id: `compact-${crypto.randomUUID()}`,
    compactedThroughTurnId,
    before: result.before_tokens,
    after: result.after_tokens,
    freed: result.tokens_freed,
    method: result.method,
    summary: snipped ? (earlierSummary ?? "") : result.summary,
    carriedSummary: snipped && earlierSummary !== undefined,
  });
  return result;
}

export function compactConversation(conversationId: string): Promise<CompactSessionResult> {
  const release = sessionStore.holdArchive(conversationId);
  const work = compact(conversationId).finally(() => {
    release();
    useCompactions.setState({ [conversationId]: undefined });
  });
  useCompactions.setState({ [conversationId]: work.catch(() => {}) });
  return work;
}

const change = (result: CompactSessionResult) =>
  `${formatTokens(result.before_tokens)} → ${formatTokens(result.after_tokens)} tokens.`;

/** Compacts because the user asked, and tells them what came of it. */
export async function requestCompaction(conversationId: string): Promise<void> {
  if (useCompactions.getState()[conversationId]) return;
  if (selectActiveRun(sessionStore.getState(), conversationId))
    return addToast({
      type: "danger",
      title: "Can't compact yet",
      description: "A run is active for this conversation; wait for it to finish or stop it.",
    });
  const percent = Math.floor(usedPercent(conversationId));
  if (percent < COMPACT_FROM_PERCENT)
    return addToast({
      type: "info",
      title: "Nothing to compact yet",
      description: `Compacting unlocks once the context is 50% used (now ${percent}%).`,
    });
  try {
    const result = await compactConversation(conversationId);
    const description =
      result.method === "snip"
        ? "The older messages were trimmed (no summary could be made)."
        : `Older messages summarised, ${change(result)}`;
    addToast({ type: "success", title: "Context compacted", description });
  } catch (error) {
    addToast({
      type: "danger",
      title: "Couldn't compact",
      description: describeThrown(error, "Compaction failed."),
    });
  }
}

/** Never fails: a message is worth trying even when no room could be made for it. */
export async function autoCompactBeforeSend(conversationId: string, modelLabel: string): Promise<void> {
  const underWay = useCompactions.getState()[conversationId];
  if (underWay) {
    let timer: ReturnType<typeof setTimeout> | undefined;
    await Promise.race([underWay, new Promise((resolve) => (timer = setTimeout(resolve, MAX_WAIT_MS)))]);
    clearTimeout(timer);
    // One that outlasted the wait is left to finish alone.
    if (useCompactions.getState()[conversationId]) return;
  }
  const { autoCompact, autoCompactThresholdPct } = settingsStore.get().memory;
  if (!autoCompact || usedPercent(conversationId) < autoCompactThresholdPct) return;
  const result = await compactConversation(conversationId).catch(() => undefined);
  if (result)
    addToast({
      title: "Compacted before sending",
      description: `The conversation was too full for ${modelLabel}: ${change(result)}`,
    });
}
