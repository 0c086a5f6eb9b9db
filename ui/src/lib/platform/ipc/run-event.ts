import type { AskUserQuestion } from "./ask-user";
import type { McpTrustDecision } from "./server-trust";
import type { ContextSnapshot } from "./context-snapshot";

/** One event of a run as the back end sends and stores it. The run's id is `payload.run_id`. */
export interface RunEventLine {
  type: string;
  payload?: unknown;
  seq?: number;
}

/** How risky the back end's policy judged a tool call, lowest first. */
export const RISK_LEVELS = ["Low", "Medium", "Elevated", "Critical", "Forbidden"] as const;
export type RiskLevel = (typeof RISK_LEVELS)[number];

export const HOOK_EVENTS = ["PreToolUse", "PostToolUse", "RunStart", "RunEnd"] as const;
export const HOOK_OUTCOMES = ["ok", "blocked", "error", "context"] as const;

export type HookEvent = (typeof HOOK_EVENTS)[number];
export type HookOutcome = (typeof HOOK_OUTCOMES)[number];
export type AskUserStatus = "answered" | "skipped" | "timed_out" | "cancelled";

export interface ProcessFields {
  runId?: string;
  processId: string;
  label: string;
  command?: string;
  workspaceId?: string;
  status: string;
  startedAt?: number;
}

/** A decoded event: flat, with its defaults filled in. Optional fields are absent rather than empty. */
export type RunEvent =
  | { kind: "meta" }
  | { kind: "other" }
  | { kind: "text_delta"; text: string }
  | { kind: "thinking_delta"; text: string }
  | { kind: "run_complete"; stopReason: string }
  | {
      kind: "run_error";
      code: string;
      message: string;
      debugStack?: string;
      upstreamBody?: string;
      sourceLocation?: string;
      /** The engine's own kind of failure, such as "rate_limited", when the engine reported it. */
      engineKind?: string;
      /** The HTTP status of the request that the vendor refused. */
      status?: number;
    }
  | { kind: "tool_start"; toolCallId: string; name: string; arguments: unknown }
  | { kind: "tool_end"; toolCallId: string; result: unknown }
  | { kind: "tool_media"; toolCallId: string; imageDataUrl: string; caption?: string }
  | { kind: "tool_input_delta"; toolCallId: string; name?: string; delta: string }
  | { kind: "tool_output_delta"; toolCallId: string; stream: "stdout" | "stderr"; text: string }
  | {
      kind: "approval_required";
      toolCallId: string;
      name: string;
      arguments: unknown;
      justification?: string;
      risk?: RiskLevel;
      /** For a tool of a tool server: how far the user trusts that server. */
      serverTrust?: McpTrustDecision;
    }
  | { kind: "user_input_required"; runId?: string; toolCallId: string; questions: AskUserQuestion[] }
  | { kind: "user_input_resolved"; runId?: string; toolCallId: string; status: AskUserStatus }
  | {
      kind: "cost_update";
      tokensPrompt: number;
      tokensCompletion: number;
      tokensCacheRead: number;
      tokensCacheWrite: number;
      costUsdMicros: number;
      tokensBefore?: number;
    }
  | { kind: "context_warning"; tokens: number; limit: number; message: string }
  | { kind: "context_usage"; runId?: string; snapshot: ContextSnapshot }
  | { kind: "compact_start"; runId?: string; beforeTokens: number; reason?: string }
  | {
      kind: "compact_end";
      runId?: string;
      beforeTokens?: number;
      afterTokens: number;
      tokensFreed: number;
      summary?: string;
    }
  | ({ kind: "process_started" } & ProcessFields)
  | ({ kind: "process_exited"; exitCode?: number; endedAt?: number; tail?: string } & ProcessFields)
  | { kind: "progress_note"; runId?: string; noteId: string; noteKind: string; text: string }
  | {
      kind: "rule_proposal";
      runId?: string;
      proposalId: string;
      text: string;
      scope: string;
      path?: string;
      target: string;
    }
  | {
      kind: "subagent_spawned";
      subagentId: string;
      role: string;
      task: string;
      startedAt?: number;
      toolCallId?: string;
      background?: true;
      agentId?: string;
      model?: string;
      context?: string;
    }
  | {
      kind: "subagent_complete";
      subagentId?: string;
      result: string;
      endedAt?: number;
      ok: boolean;
      reason?: string;
      agentId?: string;
      tokensUsed?: number;
      turns?: number;
      stepsTotal?: number;
    }
  | {
      kind: "subagent_step";
      subagentId: string;
      stepId: string;
      tool: string;
      argsSummary: string;
      status: "running" | "ok" | "error";
      resultPreview?: string;
      startedAt?: number;
      endedAt?: number;
    }
  | { kind: "run_notice"; noticeKind: string; text: string }
  | {
      kind: "hook_result";
      hookEvent: HookEvent;
      outcome: HookOutcome;
      label: string;
      toolCallId?: string;
      message?: string;
    };

export type RunEventOf<Kind extends RunEvent["kind"]> = Extract<RunEvent, { kind: Kind }>;
