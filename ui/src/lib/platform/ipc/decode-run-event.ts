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
  type RunEvent,
  type RunEventOf,
  type WireKey,
  type WireKind,
  type WireKindWith,
} from "./run-event";
import WIRE_EVENTS from "./wire-events.json";

const camelCase = (key: string) => key.replace(/_([a-z])/g, (_, letter: string) => letter.toUpperCase());

/** The ids, the times and the token counts of a compaction are also read under their camelCase names. */
const hasTwin = (key: string) => /_(id|at)$|^(before_tokens|after_tokens|tokens_freed)$/.test(key);

/** Read from the line itself when the payload lacks them. */
const ON_THE_LINE: ReadonlySet<string> = new Set(["tool_call_id", "text"]);

/**
 * Reads the fields of one event by their snake_case names, as the back end writes them. A reader takes the
 * first of a field's places that holds a value of its kind.
 */
class Fields<Kind extends WireKind = WireKind> {
  readonly line: JsonRecord;
  private readonly payload: JsonRecord;

  constructor(line: unknown) {
    this.line = asRecord(line);
    this.payload = isRecord(this.line.payload) ? this.line.payload : this.line;
  }

  /** What a field may be sent as, in order: the payload's key, its twin, and the line's. */
  private places(key: string, ...others: string[]): unknown[] {
    const keys = [key, ...others].flatMap((name) => (hasTwin(name) ? [name, camelCase(name)] : [name]));
    const records = ON_THE_LINE.has(key) ? [this.payload, this.line] : [this.payload];
    return records.flatMap((record) => keys.map((name) => record[name]));
  }

  private first<Value>(
    read: (value: unknown) => Value | undefined,
    key: string,
    ...others: string[]
  ): Value | undefined {
    for (const value of this.places(key, ...others)) {
      const found = read(value);
      if (found !== undefined) return found;
    }
    return undefined;
  }

  value(key: WireKey<Kind>): unknown {
    return this.first((value) => value, key);
  }

  /** Absent when empty. Other names given are tried after the field's own. */
  text(key: WireKey<Kind>, ...others: string[]): string | undefined {
    return this.first((value) => asText(value) || undefined, key, ...others);
  }

  trimmed(key: WireKey<Kind>): string | undefined {
    return this.first(trimmedText, key);
  }

  number(key: WireKey<Kind>): number | undefined {
    return this.first(asNumber, key);
  }

  tokens(key: WireKey<Kind>): number {
    return tokenCount(this.number(key));
  }

  time(key: WireKey<Kind>): number | undefined {
    return this.first(
      (time) => (typeof time === "number" && Number.isFinite(time) && time > 0 ? time : undefined),
      key,
    );
  }

  /** The whole payload, for a reader of its own. */
  all(): JsonRecord {
    return this.payload;
  }

  get runId(): string | undefined {
    return this.first((value) => asText(value) || undefined, "run_id");
  }

  toolCallId(this: Fields<WireKindWith<"tool_call_id">>): string {
    return this.text("tool_call_id") ?? "";
  }

  streamedText(this: Fields<WireKindWith<"text">>): string {
    return this.text("text") ?? "";
  }
}

/** A field's form in wire-events.json: its kind as a key, and whether the back end may leave it out. */
interface WireField {
  string?: boolean;
  number?: boolean;
  boolean?: boolean;
  list?: boolean;
  unknown?: boolean;
  names?: Record<string, boolean>;
  nullable?: boolean;
  leftOut?: boolean;
}

/**
 * Every field that the back end writes, by the form it declares: a text, number or flag that must be there falls
 * back to empty, zero or false, one that may be left out is absent, and so is a name that is not one of its names.
 */
function declaredFields<Kind extends DecodedKind>(kind: Kind) {
  return (fields: Fields<Kind>) => {
    const decoded: JsonRecord = {};
    const declared: Record<string, WireField> = WIRE_EVENTS[kind];
    for (const [key, field] of Object.entries(declared) as [WireKey<Kind>, WireField][]) {
      if (key === "run_id") continue;
      const value = fields.value(key);
      const absent = field.nullable || field.leftOut;
      decoded[camelCase(key)] = field.string
        ? (fields.text(key) ?? (absent ? undefined : ""))
        : field.number
          ? (fields.number(key) ?? (absent ? undefined : 0))
          : field.boolean
            ? value === true || (absent ? undefined : false)
            : field.names
              ? oneOf(value, Object.keys(field.names))
              : value;
    }
    return decoded as Omit<RunEventOf<Kind>, "kind">;
  };
}

function processFields(
  fields: Fields<"process_started" | "process_exited">,
  defaultStatus: string,
): ProcessFields {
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
const DECODERS: {
  [Kind in DecodedKind]: (fields: Fields<Kind>) => Omit<RunEventOf<Kind>, "kind"> | undefined;
} = {
  meta: () => ({}),
  text_delta: declaredFields("text_delta"),
  thinking_delta: declaredFields("thinking_delta"),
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

  tool_start: declaredFields("tool_start"),
  tool_end: declaredFields("tool_end"),
  tool_media: declaredFields("tool_media"),
  tool_input_delta: (fields) => ({
    toolCallId: fields.toolCallId(),
    name: fields.text("name"),
    delta: fields.text("delta", "arguments_delta", "argumentsDelta") ?? "",
  }),
  tool_output_delta: (fields) => ({
    toolCallId: fields.toolCallId(),
    stream: fields.text("stream") === "stderr" ? "stderr" : "stdout",
    text: fields.streamedText(),
  }),
  approval_required: declaredFields("approval_required"),

  user_input_required: (fields) => {
    const asked = normalizeAskUser(fields.value("questions"));
    const toolCallId = fields.toolCallId();
    return toolCallId && asked.ok
      ? { runId: fields.runId, toolCallId, questions: asked.questions }
      : undefined;
  },
  user_input_resolved: (fields) => {
    const status = oneOf(fields.value("status"), ["skipped", "timed_out", "cancelled"]) ?? "answered";
    const toolCallId = fields.toolCallId();
    return toolCallId ? { runId: fields.runId, toolCallId, status } : undefined;
  },

  cost_update: declaredFields("cost_update"),
  context_warning: declaredFields("context_warning"),
  context_usage: (fields) => ({ runId: fields.runId, snapshot: readContextSnapshot(fields.all()) }),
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
      background: fields.value("background") === true || undefined,
      agentId: fields.text("agent_id"),
      model: fields.text("model"),
      context: fields.trimmed("context") && fields.text("context"),
    };
  },
  subagent_complete: (fields) => ({
    subagentId: fields.text("subagent_id"),
    result: fields.text("result") ?? "",
    endedAt: fields.time("ended_at"),
    ok: fields.value("ok") !== false,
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
      status: oneOf(fields.value("status"), ["ok", "error"]) ?? "running",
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
    const outcome = oneOf(fields.value("outcome"), HOOK_OUTCOMES);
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
