// Gives each background agent a read-only conversation, fed by its run's events.
import { create } from "zustand";
import { codeConversations } from "@/lib/session/conversations";
import { type BgAgentRecord, ipcClient } from "@/lib/platform/ipc";
import {
  drainEventsForRun,
  replayEvents,
  selectRun,
  sessionStore,
  settleRunFromOutcome,
} from "@/lib/session";
import { PRODUCT_INITIAL } from "@/lib/session/transcript";
import { isActiveAgent } from "./agents";

export interface TranscriptRestore {
  status: "loading" | "done";
  truncated?: boolean;
  /** The number of stored events applied. */
  restored?: number;
}

export const useTranscriptRestores = create<Record<string, TranscriptRestore>>(() => ({}));

const runOf = (runId: string | null) => selectRun(sessionStore.getState(), runId ?? undefined);

function settle({ runId, state, error }: BgAgentRecord): void {
  settleRunFromOutcome(
    runId,
    state === "done" ? "completed" : state === "failed" ? "failed" : "cancelled",
    error ?? undefined,
  );
}

export async function mirrorAgent(record: BgAgentRecord): Promise<void> {
  const { conversationId, projectRoot, runId, prompt } = record;
  const parent = runOf(record.parentRunId)?.conversationId;
  if (codeConversations.isBackground(conversationId)) {
    if (parent) codeConversations.setBackgroundParent(projectRoot, conversationId, parent);
    // Its turns may be stored already, and must not be made a second time.
    await sessionStore.loadConversation(conversationId);
  } else codeConversations.createBackground(projectRoot, record.title, conversationId, parent);
  if (runOf(runId)) return;

  sessionStore.clearConversation(conversationId);
  sessionStore.appendUserTurn({
    conversationId,
    who: "Main agent",
    avatar: PRODUCT_INITIAL,
    text: prompt,
    modeBadge: "Auto",
  });
  sessionStore.startRun({
    runId,
    conversationId,
    workspaceRoot: projectRoot,
    prompt,
    mode: "Auto",
    modelLabel: "Background agent",
    background: true,
  });
  drainEventsForRun(runId);
  if (!isActiveAgent(record)) settle(record);
}

/** Fetches the steps of a finished agent that this page did not see happen. Once for each agent. */
export async function restoreAgentTranscript(record: BgAgentRecord): Promise<void> {
  if (isActiveAgent(record) || useTranscriptRestores.getState()[record.id]) return;
  useTranscriptRestores.setState({ [record.id]: { status: "loading" } });
  await mirrorAgent(record);
  const page = await ipcClient.bgAgent
    .events(record.id, runOf(record.runId)?.lastSeq ?? 0)
    .catch(() => undefined);
  const events = page?.events ?? [];
  replayEvents(record.runId, events);
  settle(record);
  useTranscriptRestores.setState({
    [record.id]: { status: "done", truncated: page?.truncated, restored: events.length },
  });
}
