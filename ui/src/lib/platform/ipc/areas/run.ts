import type { AskUserReply } from "../ask-user-answers";
import { call } from "../call";
import { type ContextSnapshot, readContextSnapshot } from "../context-snapshot";
import type { RunEventLine } from "../run-event";
import type {
  ApprovalLevel,
  CompactSessionRequest,
  HistoryMessage,
  RunRequest,
  RunStartRequest,
} from "../run-request";

export type ApprovalScope = "allow_once" | "allow_session" | "denied";

export interface RunAttachStatus {
  runId: string;
  known: boolean;
  state: "running" | "finished" | "interrupted" | null;
  conversationId: string | null;
  events: RunEventLine[];
}

export interface CompactSessionResult {
  summary: string;
  kept_messages: HistoryMessage[];
  before_tokens: number;
  after_tokens: number;
  tokens_freed: number;
  method: "summary" | "snip";
}

export const run = {
  start: ({ browserDeviceId, browserPriority, ...request }: RunStartRequest): Promise<void> =>
    call("run_start", browserDeviceId ? { request, browserDeviceId, browserPriority } : { request }),
  compactSession: (request: CompactSessionRequest): Promise<CompactSessionResult> =>
    call("compact_session", { request }),
  contextPreview: async (request: RunRequest): Promise<ContextSnapshot> =>
    readContextSnapshot(await call("context_preview", { request })),
  cancel: (conversationId: string): Promise<void> => call("run_cancel", { conversationId }),
  helperCancel: (runId: string, subagentId: string): Promise<void> =>
    call("helper_cancel", { runId, subagentId }),
  setApprovalLevel: (conversationId: string, level: ApprovalLevel): Promise<void> =>
    call("run_set_approval_level", { conversationId, level }),
  approve: (runId: string, toolCallId: string, scope: ApprovalScope): Promise<void> =>
    call("run_approve", { runId, toolCallId, approved: scope !== "denied", scope }),
  answer: (runId: string, toolCallId: string, { answers = [], skipped }: AskUserReply): Promise<void> =>
    call("run_answer", skipped ? { runId, toolCallId, skipped } : { runId, toolCallId, answers }),
  attach: (runs: { runId: string; afterSeq: number }[]): Promise<RunAttachStatus[]> =>
    call("run_attach", { runs }),
};
