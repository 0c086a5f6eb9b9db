/** The records that start a run or a compaction. */

export type RunMode = "chat" | "ask" | "plan" | "agent" | "build";
export type EngineId = "brisel" | "claude-code" | "codex";
export type ApprovalLevel = "auto" | "manual";
export type ReasoningEffort = "low" | "medium" | "high" | "xhigh";
export type BrowserPriority = "built-in" | "chrome";

export interface HistoryMessage {
  role: "user" | "assistant";
  content: string;
}

export interface RunAttachment {
  id: string;
  name: string;
  contentType: string;
  /** Empty when the file travels as `extractedText`. */
  dataBase64: string;
  extractedText?: string | null;
}

export interface ModelConfig {
  provider: string;
  model: string;
  temperature: number;
  maxTokens?: number | null;
}

export interface PlanContext {
  planId: string;
  stepId: string;
  summary?: string;
}

export interface LivePlanStep {
  id: string;
  title: string;
  status: string;
}

export interface LocalRuntime {
  baseUrl: string;
  numCtx: number;
  maxOutputTokens: number;
  maxTurns: number;
  keepAlive?: string | null;
  compactPrompt?: boolean;
}

export interface RunLimits {
  maxUsdMicros?: number | null;
  maxSteps?: number | null;
  maxSecs?: number | null;
}

export interface StandingGrant {
  id: string;
  command: string;
  scope: string;
}

export interface SessionGrants {
  execute?: boolean;
  writePaths?: string[];
}

export interface PermissionSnapshot {
  approvalLevel?: ApprovalLevel;
  autoApproveReads?: boolean;
  requireDiffApproval?: boolean;
  allowNetwork?: boolean;
  sessionAllowCommonShell?: boolean;
  standingGrants?: StandingGrant[];
  sessionGrants?: SessionGrants;
}

export interface RunRequest {
  runId: string;
  conversationId: string;
  mode: RunMode;
  prompt: string;
  model: ModelConfig;
  history?: HistoryMessage[];
  attachments?: RunAttachment[];
  workspaceId?: string | null;
  workspaceRoot?: string | null;
  planContext?: PlanContext | null;
  engine?: EngineId;
  proxyBaseUrl?: string | null;
  compressionRatio?: number | null;
  localRuntime?: LocalRuntime | null;
  permissions?: PermissionSnapshot | null;
  thoroughReasoning?: boolean;
  reasoningEffort?: ReasoningEffort | null;
  speed?: string | null;
  enableSubagents?: boolean;
  directRouting?: boolean;
  helperLimits?: { maxHelpers: number } | null;
  instructionsDisabled?: string[];
  importExternalSkills?: boolean;
  invokedSkill?: string | null;
  invokedCommand?: { name: string; args?: string } | null;
  contextWindow?: number | null;
  contextWindowConfigured?: boolean;
  autoCompact?: boolean;
  autoCompactThresholdPct?: number;
  livePlan?: LivePlanStep[] | null;
  progressNotes?: string[];
  allowUserQuestions?: boolean;
  limits?: RunLimits | null;
}

export interface RunStartRequest extends RunRequest {
  browserDeviceId?: string;
  browserPriority?: BrowserPriority;
}

export interface CompactSessionRequest {
  conversationId: string;
  provider: string;
  model: string;
  history?: HistoryMessage[];
  contextWindow?: number | null;
  proxyBaseUrl?: string | null;
  compressionRatio?: number | null;
  localRuntime?: LocalRuntime | null;
  livePlan?: LivePlanStep[] | null;
  progressNotes?: string[];
}
