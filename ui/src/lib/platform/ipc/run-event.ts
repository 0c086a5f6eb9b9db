import type { AskUserQuestion } from "./ask-user";
import type { ContextSnapshot } from "./context-snapshot";
import type WIRE_EVENTS from "./wire-events.json";

/** One event of a run as the back end sends and stores it. The run's id is `payload.run_id`. */
export interface RunEventLine {
  type: string;
  payload?: unknown;
  seq?: number;
}

/** How risky the back end's policy judged a tool call. */
export type RiskLevel = ValueOf<Wire["approval_required"]["risk"]>;

export const HOOK_EVENTS = ["PreToolUse", "PostToolUse", "RunStart", "RunEnd"] as const;
export const HOOK_OUTCOMES = ["ok", "blocked", "error", "context"] as const;

export type HookEvent = (typeof HOOK_EVENTS)[number];
export type HookOutcome = (typeof HOOK_OUTCOMES)[number];
export type AskUserStatus = ValueOf<Wire["user_input_resolved"]["status"]>;

type Wire = typeof WIRE_EVENTS;

/** The type under which the back end sends an event, such as "text_delta". */
export type WireKind = keyof Wire;
/** The keys of an event's payload, as the back end writes them. */
export type WireKey<Kind extends WireKind> = keyof Wire[Kind] & string;
/** The events whose payload has the key. */
export type WireKindWith<Key extends string> = {
  [Kind in WireKind]: Key extends WireKey<Kind> ? Kind : never;
}[WireKind];

// wire-events.json is written from the back end's field tables: each field's form is its key, as the compiler
// keeps the keys of a JSON file where it widens its values.
type ValueOf<Field> = Field extends { string: unknown }
  ? string
  : Field extends { number: unknown }
    ? number
    : Field extends { boolean: unknown }
      ? boolean
      : Field extends { list: unknown }
        ? unknown[]
        : Field extends { names: infer Names }
          ? keyof Names & string
          : unknown;

type MayBeAbsent<Field> = Field extends { nullable: unknown } | { leftOut: unknown } ? true : false;

type CamelCase<Key extends string> = Key extends `${infer Head}_${infer Tail}`
  ? `${Head}${Capitalize<CamelCase<Tail>>}`
  : Key;

type Fields<Kind extends WireKind> = {
  [Key in WireKey<Kind> as MayBeAbsent<Wire[Kind][Key]> extends true ? never : CamelCase<Key>]: ValueOf<
    Wire[Kind][Key]
  >;
} & {
  [Key in WireKey<Kind> as MayBeAbsent<Wire[Kind][Key]> extends true ? CamelCase<Key> : never]?: ValueOf<
    Wire[Kind][Key]
  >;
};

/**
 * An event as the page holds it once decoded: the back end's fields by camelCase names, those that it may leave
 * out or send as null optional, and none empty. `Changed` gives what the decoder makes of some of them, and
 * `Dropped` those that it does not read. The run's id is left out unless `Changed` gives it.
 */
type Decoded<Kind extends WireKind, Changed = object, Dropped extends WireKey<Kind> = never> = {
  kind: Kind;
} & Omit<Fields<Kind>, keyof Changed | CamelCase<Dropped | "run_id"> | "kind"> &
  Changed;

type InRun = { runId?: string };

export type ProcessFields = Omit<Decoded<"process_started", InRun & { workspaceId?: string }>, "kind">;

/** A decoded event: flat, with its defaults filled in. Optional fields are absent rather than empty. */
export type RunEvent =
  | Decoded<"meta", object, "status">
  | { kind: "other" }
  | Decoded<"text_delta">
  | Decoded<"thinking_delta">
  | Decoded<"run_complete">
  | Decoded<"run_error">
  | Decoded<"tool_start">
  | Decoded<"tool_end">
  | Decoded<"tool_media">
  | Decoded<"tool_input_delta">
  | Decoded<"tool_output_delta", { stream: "stdout" | "stderr" }>
  | Decoded<"approval_required">
  | Decoded<"user_input_required", InRun & { questions: AskUserQuestion[] }>
  | Decoded<"user_input_resolved", InRun>
  | Decoded<"cost_update">
  | Decoded<"context_warning">
  | Decoded<"context_usage", InRun & { snapshot: ContextSnapshot }, WireKey<"context_usage">>
  | Decoded<"compact_start", InRun & { reason?: string }>
  | Decoded<"compact_end", InRun>
  | Decoded<"process_started", ProcessFields>
  | Decoded<"process_exited", ProcessFields>
  | Decoded<"progress_note", InRun & { noteKind: string }, "kind">
  | Decoded<"rule_proposal", InRun>
  | Decoded<"subagent_spawned">
  | Decoded<"subagent_complete">
  | Decoded<"subagent_step", { status: "running" | "ok" | "error" }>
  | Decoded<"run_notice", { noticeKind: string }, "kind">
  | Decoded<"hook_result", { hookEvent: HookEvent; outcome: HookOutcome }>;

export type RunEventOf<Kind extends RunEvent["kind"]> = Extract<RunEvent, { kind: Kind }>;

/**
 * What the back end sends with a call that waits for approval, beyond the call itself, as decoded. A field that
 * the back end adds to the request arrives here with no change to the page.
 */
export type ApprovalRequest = Omit<
  RunEventOf<"approval_required">,
  "kind" | "toolCallId" | "name" | "arguments"
>;
