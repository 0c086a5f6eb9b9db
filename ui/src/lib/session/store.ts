import type { ContextSnapshot } from "@/lib/platform/ipc";
import {
  forgetStreamingArguments,
  markApprovalExpired,
  markQuestionExpired,
  recordApprovalDecision,
} from "./activities";
import { applyCompaction } from "./compaction";
import * as composers from "./composers";
import { conversationFields } from "./fields";
import { forgetWaitingEvents, ingestEvent } from "./events";
import { clearSessionGrants } from "./grants";
import { historyStorage } from "./history-storage";
import * as learnings from "./learnings";
import {
  clearFinishedProcesses,
  ingestProcessEvent,
  reconcileProcesses,
  requeuePendingNotices,
  takePendingNotices,
} from "./processes";
import { cancelActiveRun, failRun, startRun } from "./runs";
import {
  forgetDeferredBlocks,
  recordAgentCompleted,
  recordAgentHandoffCard,
  recordAgentNotice,
} from "./side-blocks";
import { batch, EMPTY_STATE, getState, setEntry, setState, subscribe } from "./state";
import { appendHiddenTurn, appendUserTurn, duplicateConversation, truncateFrom } from "./transcript";

function clearConversation(conversationId: string): void {
  const { runs, activities, approvals } = getState();
  const isOther = (record: { conversationId: string }) => record.conversationId !== conversationId;
  batch(() => {
    for (const field of conversationFields(({ owner }) => owner === "conversation"))
      setEntry(field, conversationId, undefined);
    setState({
      runs: runs.filter(isOther),
      approvals: approvals.filter(isOther),
      activities: Object.fromEntries(Object.entries(activities).filter(([, activity]) => isOther(activity))),
    });
  });
  clearSessionGrants(conversationId);
  historyStorage().forget(conversationId);
}

function reset(): void {
  forgetWaitingEvents();
  forgetDeferredBlocks();
  forgetStreamingArguments();
  clearSessionGrants();
  setState(EMPTY_STATE);
  historyStorage().clear();
}

/** The interface's one record of the code area's conversations. */
export const sessionStore = {
  getState,
  subscribe,
  /** Replaces whole fields. For history storage, which restores, pages out and evicts. */
  setState,
  reset,

  appendUserTurn,
  appendHiddenTurn,
  truncateFrom,
  duplicateConversation,
  clearConversation,
  applyCompaction,
  setContextPreview: (conversationId: string, snapshot: ContextSnapshot) =>
    setEntry("previews", conversationId, snapshot),

  startRun,
  failRun,
  cancelActiveRun,
  ingestEvent,
  recordApprovalDecision,
  markApprovalExpired,
  markQuestionExpired,

  ingestProcessEvent,
  reconcileProcesses,
  clearFinishedProcesses,
  takePendingNotices,
  requeuePendingNotices,
  recordAgentNotice,
  recordAgentHandoffCard,
  recordAgentCompleted,

  ...composers,
  ...learnings,

  loadConversation: (conversationId: string) => historyStorage().loadConversation(conversationId),
  readPage: (conversationId: string, index: number) => historyStorage().readPage(conversationId, index),
  restoreArchive: (conversationId: string, turnId?: string) =>
    historyStorage().restoreArchive(conversationId, turnId),
  holdArchive: (conversationId: string) => historyStorage().holdArchive(conversationId),
};
