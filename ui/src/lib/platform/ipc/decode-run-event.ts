import {
  asNumber,
  asRecord,
  asText,
  isRecord,
  type JsonRecord,
  oneOf,
  trimmedText,
  withoutAbsent,
} from "../../base/json";
import { normalizeAskUser } from "./ask-user";
import { readContextSnapshot, tokenCount } from "./context-snapshot";
import {
  HOOK_EVENTS,
  HOOK_OUTCOMES,
  type ProcessFields,
  RISK_LEVELS,
  type RunEvent,
  type RunEventOf,
} from "./run-event";
import { MCP_TRUST_DECISIONS } from "./server-trust";

/** Reads the fields of one event by their snake_case names, as the back end writes them. */
class Fields {
  readonly line: JsonRecord;
  readonly payload: JsonRecord;

  constructor(line: unknown) {
    this.line = asRecord(line);
    this.payload = isRecord(this.line.payload) ? this.line.payload : this.line;
  }

  value(key: string): unknown {
    return this.payload[key];
  }

  /** Absent when empty. */
  text(key: string): string | undefined {
    return asText(this.value(key)) || undefined;
  }

  trimmed(key: string): string | undefined {
    return trimmedText(this.value(key));
  }

  number(key: string): number | undefined {
    return asNumber(this.value(key));
  }

  tokens(key: string): number {
    return tokenCount(this.value(key));
  }

  time(key: string): number | undefined {
    const time = this.value(key);
    return typeof time === "number" && Number.isFinite(time) && time > 0 ? time : undefined;
  }

  get runId(): string | undefined {
    return this.text("run_id");
  }

  get toolCallId(): string {
    return this.text("tool_call_id") ?? "";
  }

  get streamedText(): string {
    return asText(this.payload.text) ?? "";
  }
}

function processFields(fields: Fields, defaultStatus: string): ProcessFields {
  return {
    runId: fields.runId,
    processId: fields.text("process_id") ?? "",
    label: fields.text("label") ?? "",
    command: fields.text("command"),
    workspaceId: fields.text("workspace_id"),
    status: fields.text("status") ?? defaultStatus,
    startedAt: fields.time("started_at"),
  };
}

type DecodedKind = Exclude<RunEvent["kind"], "other">;

/** A decoder answers nothing when the event lacks what it cannot do without. */
const DECODERS: { [Kind in DecodedKind]: (fields: Fields) => Omit<RunEventOf<Kind>, "kind"> | undefined } = {
  meta: () => ({}),
  text_delta: (fields) => ({ text: fields.streamedText }),
  thinking_delta: (fields) => ({ text: fields.streamedText }),
  run_complete: (fields) => ({ stopReason: fields.text("stop_reason") ?? "stop" }),
  run_error: (fields) => ({
    code: fields.text("code") ?? "ZUVO_UNKNOWN",
    message: fields.text("message") ?? "Run failed",
    debugStack: fields.text("debug_stack"),
    upstreamBody: fields.text("upstream_body"),
    sourceLocation: fields.text("source_location"),
    engineKind: fields.text("engine_kind"),
    status: fields.number("status"),
  }),

  tool_start: (fields) => ({
    toolCallId: fields.toolCallId,
    name: fields.text("name") ?? "",
    arguments: fields.payload.arguments,
  }),
  tool_end: (fields) => ({ toolCallId: fields.toolCallId, result: fields.payload.result }),
  tool_media: (fields) => ({
    toolCallId: fields.toolCallId,
    imageDataUrl: fields.text("image_data_url") ?? "",
    caption: fields.text("caption"),
  }),
  tool_input_delta: (fields) => ({
    toolCallId: fields.toolCallId,
    name: fields.text("name"),
    delta: fields.text("delta") ?? "",
  }),
  tool_output_delta: (fields) => ({
    toolCallId: fields.toolCallId,
    stream: fields.text("stream") === "stderr" ? "stderr" : "stdout",
    text: fields.streamedText,
  }),
  approval_required: (fields) => ({
    toolCallId: fields.toolCallId,
    name: fields.text("name") ?? "",
    arguments: fields.payload.arguments,
    justification: fields.text("justification"),
    risk: oneOf(fields.payload.risk, RISK_LEVELS),
    serverTrust: oneOf(fields.payload.server_trust, MCP_TRUST_DECISIONS),
  }),

  user_input_required: ({ runId, toolCallId, payload }) => {
    const asked = normalizeAskUser(payload.questions);
    return toolCallId && asked.ok ? { runId, toolCallId, questions: asked.questions } : undefined;
  },
  user_input_resolved: ({ runId, toolCallId, payload }) => {
    const status = oneOf(payload.status, ["skipped", "timed_out", "cancelled"]) ?? "answered";
    return toolCallId ? { runId, toolCallId, status } : undefined;
  },

  cost_update: (fields) => ({
    tokensPrompt: fields.number("tokens_prompt") ?? 0,
    tokensCompletion: fields.number("tokens_completion") ?? 0,
    tokensCacheRead: fields.number("tokens_cache_read") ?? 0,
    tokensCacheWrite: fields.number("tokens_cache_write") ?? 0,
    costUsdMicros: fields.number("cost_usd_micros") ?? 0,
    tokensBefore: fields.number("tokens_before"),
  }),
  context_warning: (fields) => ({
    tokens: fields.number("tokens") ?? 0,
    limit: fields.number("limit") ?? 0,
    message: fields.text("message") ?? "",
  }),
  context_usage: ({ runId, payload }) => ({ runId, snapshot: readContextSnapshot(payload) }),
  compact_start: (fields) => ({
    runId: fields.runId,
    beforeTokens: fields.tokens("before_tokens"),
    reason: fields.text("reason"),
  }),
  compact_end: (fields) => ({
    runId: fields.runId,
    beforeTokens: fields.number("before_tokens"),
    afterTokens: fields.tokens("after_tokens"),
    tokensFreed: fields.tokens("tokens_freed"),
    summary: fields.text("summary"),
  }),

  process_started: (fields) => processFields(fields, "running"),
  process_exited: (fields) => ({
    ...processFields(fields, "exited"),
    exitCode: fields.number("exit_code"),
    endedAt: fields.time("ended_at"),
    tail: fields.text("tail"),
  }),

  progress_note: (fields) => {
    const text = fields.trimmed("text");
    if (!text) return undefined;
    const noteId = fields.text("note_id") ?? "";
    return { runId: fields.runId, noteId, noteKind: fields.text("kind") ?? "learned", text };
  },
  rule_proposal: (fields) => {
    const text = fields.trimmed("text");
    const proposalId = fields.text("proposal_id");
    if (!text || !proposalId) return undefined;
    return {
      runId: fields.runId,
      proposalId,
      text,
      scope: fields.text("scope") ?? "project",
      path: fields.text("path"),
      target: fields.text("target") ?? ".zuvo/rules/learned.md",
    };
  },

  subagent_spawned: (fields) => {
    const subagentId = fields.text("subagent_id");
    if (!subagentId) return undefined;
    return {
      subagentId,
      role: fields.text("role") ?? "explore",
      task: fields.text("task") ?? "",
      startedAt: fields.time("started_at"),
      toolCallId: fields.text("tool_call_id"),
      background: fields.payload.background === true || undefined,
      agentId: fields.text("agent_id"),
      model: fields.text("model"),
      context: fields.trimmed("context") && fields.text("context"),
    };
  },
  subagent_complete: (fields) => ({
    subagentId: fields.text("subagent_id"),
    result: fields.text("result") ?? "",
    endedAt: fields.time("ended_at"),
    ok: fields.payload.ok !== false,
    reason: fields.text("reason"),
    agentId: fields.text("agent_id"),
    tokensUsed: fields.number("tokens_used"),
    turns: fields.number("turns"),
    stepsTotal: fields.number("steps_total"),
  }),
  subagent_step: (fields) => {
    const subagentId = fields.text("subagent_id");
    const stepId = fields.text("step_id");
    const tool = fields.text("tool");
    if (!subagentId || !stepId || !tool) return undefined;
    return {
      subagentId,
      stepId,
      tool,
      argsSummary: fields.text("args_summary") ?? "",
      status: oneOf(fields.payload.status, ["ok", "error"]) ?? "running",
      resultPreview: asText(fields.value("result_preview")),
      startedAt: fields.time("started_at"),
      endedAt: fields.time("ended_at"),
    };
  },

  run_notice: (fields) => {
    const text = fields.trimmed("text");
    return text ? { noticeKind: fields.text("kind") ?? "retry", text } : undefined;
  },
  hook_result: (fields) => {
    const hookEvent = oneOf(fields.value("hook_event"), HOOK_EVENTS);
    const outcome = oneOf(fields.payload.outcome, HOOK_OUTCOMES);
    if (!hookEvent || !outcome) return undefined;
    return {
      hookEvent,
      outcome,
      label: fields.text("label") ?? "hook",
      toolCallId: fields.text("tool_call_id"),
      message: fields.trimmed("message"),
    };
  },
};

/** Never throws: whatever cannot be read becomes a default, or an event of the kind "other". */
export function decodeRunEvent(line: unknown): RunEvent {
  const fields = new Fields(line);
  const kind = asText(fields.line.type) ?? "";
  const decoded = Object.hasOwn(DECODERS, kind) ? DECODERS[kind as DecodedKind](fields) : undefined;
  return decoded ? (withoutAbsent({ kind, ...decoded }) as RunEvent) : { kind: "other" };
}

/** Which run an event line belongs to, and its number within that run. */
export function runEventOrigin(line: unknown): { runId?: string; seq?: number } {
  const fields = new Fields(line);
  return { runId: fields.runId, seq: asNumber(fields.line.seq) };
}
