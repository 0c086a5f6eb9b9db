// The records of the code area's conversations. All are immutable: a change replaces the record.
import type { ApprovalRequest, AskUserAnswer, AskUserQuestion, ContextSnapshot } from "@/lib/platform/ipc";
import type { Payload } from "@/lib/session/tool-payload";

export type ComposerMode = "Auto" | "Manual" | "Plan" | "Ask" | "Chat";
export type RunStatus = "running" | "completed" | "failed" | "cancelled";
export type RunPhase = "thinking" | "responding" | "tool" | "awaiting_approval" | "awaiting_input";

export interface Usage {
  inputTokens?: number;
  outputTokens?: number;
  cacheReadTokens?: number;
  cacheWriteTokens?: number;
  costUsd?: number;
  backend: "agent" | "ollama";
}

export type ProcessStatus = "running" | "exited" | "killed";

export interface ProcessRow {
  id: string;
  label: string;
  command?: string;
  status: ProcessStatus;
  kind: "process" | "agent";
  startedAt?: number;
  endedAt?: number;
  exitCode?: number;
  tail?: string;
  /** Cleared from the task list. Its card in the transcript keeps its status and time. */
  cleared?: boolean;
}

export interface HelperStep {
  id: string;
  tool: string;
  args: string;
  status: "running" | "ok" | "error";
  resultPreview?: string;
  startedAt?: number;
  endedAt?: number;
}

/** An agent that a run started for part of its work. */
export interface Helper {
  id: string;
  role: string;
  task: string;
  status: "running" | "done" | "failed" | "stopped" | "background";
  startedAt: number;
  endedAt?: number;
  background?: boolean;
  agentId?: string;
  /** The key of the activity that started it. */
  toolCallId?: string;
  model?: string;
  context?: string;
  result?: string;
  tokensUsed?: number;
  turns?: number;
  reason?: string;
  stepsTotal?: number;
  steps: HelperStep[];
  /** Cleared from the task list. Its card in the transcript stays. */
  cleared?: boolean;
}

export interface Run {
  id: string;
  conversationId: string;
  workspaceRoot?: string;
  workspaceName?: string;
  title: string;
  mode: ComposerMode;
  modelLabel?: string;
  startedAt: number;
  endedAt?: number;
  status: RunStatus;
  activityIds: string[];
  phase?: RunPhase;
  lastEventAt?: number;
  streamedChars?: number;
  planId?: string;
  background?: boolean;
  /** The highest event number applied. */
  lastSeq?: number;
  notice?: string;
  usage?: Usage;
  context?: { tokens: number; limit: number; message: string };
  processes?: ProcessRow[];
  helpers?: Helper[];
  error?: string;
}

export interface HookBlock {
  kind: "hook_result";
  id: string;
  hookEvent: string;
  label: string;
  outcome: "ok" | "blocked" | "error" | "context";
  /** The key of the activity that the hook ran for. */
  toolCallId?: string;
  message?: string;
}

export interface CompactBlock {
  kind: "compact";
  id: string;
  before: number;
  after: number;
  freed: number;
  summary: string;
  method: "summary" | "snip";
  carriedSummary?: boolean;
  /** True when the interface made the compaction, so that it also holds for later runs. */
  applied: boolean;
}

export interface ProcessNoticeBlock {
  kind: "notice";
  processId: string;
  command: string;
  exitCode?: number;
  status: ProcessStatus;
}

export interface AgentNoticeBlock {
  kind: "agent_notice";
  agentId: string;
  title: string;
  status: "done" | "failed" | "limit";
  result?: string;
  durationMs?: number;
}

export interface AgentDoneBlock {
  kind: "agent_done";
  agentId: string;
  title: string;
  durationMs?: number;
}

export type Block =
  | { kind: "text"; text: string }
  | { kind: "tool"; toolCallId: string }
  | HookBlock
  | CompactBlock
  | ProcessNoticeBlock
  | AgentNoticeBlock
  | AgentDoneBlock;

export interface TurnAttachment {
  name: string;
  type: string;
  /** Pictures only. */
  dataUrl?: string;
}

export interface Turn {
  id: string;
  sender: "user" | "assistant";
  who: string;
  avatar: string;
  at: number;
  hidden?: boolean;
  modeBadge?: string;
  /** The model's label. */
  badge?: string;
  fileChip?: string;
  attachments?: TurnAttachment[];
  runId?: string;
  planId?: string;
  blocks: Block[];
  thinking?: string;
  thinkingStartedAt?: number;
  thinkingMs?: number;
  usage?: Usage;
  /** The id of the compaction that summarised this turn. */
  compacted?: string;
}

export type ActivityStatus = "running" | "pending_approval" | "succeeded" | "failed" | "denied";

export interface AskResult {
  outcome: "answered" | "skipped" | "timed_out" | "refused" | "cancelled";
  answers: AskUserAnswer[];
}

/** One tool call. */
export interface Activity {
  /** Unique among all calls of all runs, which the model's own call ids are not. */
  id: string;
  /** The id by which the back end knows the call. */
  callId?: string;
  runId: string;
  conversationId: string;
  name: string;
  payload?: Payload;
  /** What the back end sent with its request for approval of the call, as it sent it. */
  approvalRequest?: ApprovalRequest;
  status: ActivityStatus;
  startedAt: number;
  endedAt?: number;
  /** Set once the call's result has arrived. */
  durationMs?: number;
  path?: string;
  stdout?: string;
  stderr?: string;
  diff?: string;
  /** Hunks were left out of `diff`, so it cannot be reversed. */
  diffTruncated?: boolean;
  details?: string;
  exitCode?: number;
  plus?: number;
  minus?: number;
  inputPreview?: string;
  previewImage?: string;
  ask?: AskResult;
  processStatus?: string;
  processId?: string;
  processUrls?: string[];
  proposalId?: string;
}

export type ApprovalDecision = "allow_once" | "allow_session" | "denied";

export interface Approval {
  /** The activity's key. */
  id: string;
  callId?: string;
  runId: string;
  conversationId: string;
  workspaceRoot?: string;
  toolName: string;
  target: string;
  requestedAt: number;
  decision?: ApprovalDecision;
  decidedAt?: number;
}

export interface PendingQuestion {
  runId: string;
  /** The id by which the back end knows the call. */
  toolCallId: string;
  questions: AskUserQuestion[];
  at: number;
}

/** A finished process that the model has not been told about. */
export interface PendingNotice extends Omit<ProcessRow, "id" | "kind"> {
  processId: string;
}

export type NoteKind = "goal" | "decision" | "learned" | "todo";

export interface ProgressNote {
  id: string;
  kind: NoteKind;
  text: string;
  at: number;
  condensed?: boolean;
}

export interface RuleProposal {
  id: string;
  conversationId: string;
  runId: string;
  text: string;
  scope: string;
  target: string;
  status: "proposed" | "approved" | "dismissed" | "saved" | "failed";
  error?: string;
  at: number;
}

export interface CompactionState {
  compacting: boolean;
  reason?: string;
  beforeTokens?: number;
  afterTokens?: number;
  tokensFreed?: number;
  summary?: string;
  updatedAt: number;
}

export interface ComposerModel {
  provider: string;
  modelId: string;
  label: string;
}

export interface ComposerRecord {
  draft?: string;
  model?: ComposerModel;
  /** Older records may hold "agent" or "build". */
  mode?: string;
  effort?: "low" | "medium" | "high" | "xhigh";
  speed?: "standard" | "fast";
  updatedAt: number;
}

export interface PageSummary {
  turnIds: string[];
  visible: number;
  plans: number;
  compactIds: string[];
  summary?: string;
}

export interface ArchiveSummary {
  pages: PageSummary[];
}

/** Older turns that have left memory, with everything needed to show them. */
export interface ArchivePage {
  conversationId: string;
  index: number;
  turns: Turn[];
  runs: Run[];
  activities: Record<string, Activity>;
  approvals: Approval[];
}

type ByConversation<T> = Readonly<Record<string, T>>;

export interface SessionState {
  composers: ByConversation<ComposerRecord>;
  transcripts: ByConversation<Turn[]>;
  /** Oldest first. */
  runs: Run[];
  activities: Readonly<Record<string, Activity>>;
  approvals: Approval[];
  pendingQuestions: ByConversation<PendingQuestion>;
  pendingNotices: ByConversation<PendingNotice[]>;
  notes: ByConversation<ProgressNote[]>;
  ruleProposals: ByConversation<RuleProposal[]>;
  contexts: ByConversation<ContextSnapshot>;
  contextTimes: ByConversation<number>;
  previews: ByConversation<ContextSnapshot>;
  compaction: ByConversation<CompactionState>;
  archives: ByConversation<ArchiveSummary>;
}
