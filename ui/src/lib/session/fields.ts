// The fields of the session state, each with how it is cleared and how it outlives the page. A field added to
// `SessionState` is refused by the compiler until it has its line here, and everything that empties, clears,
// slices or stores the state reads these lines.
import { asList, asRecord, isRecord, type JsonRecord, withoutAbsent } from "@/lib/base/json";
import type { ContextSnapshot } from "@/lib/platform/ipc";
import { restoreNotes, restoreRuleProposals } from "./notes";
import type { SessionState } from "./types";

type FieldName = keyof SessionState;

interface Rule<Field extends FieldName> {
  empty: SessionState[Field];
  /**
   * "conversation": entries by conversation id, that go when the conversation is cleared. "draft": entries by
   * conversation id, that stay. "work": runs and what they did, each naming its conversation.
   */
  owner: "conversation" | "draft" | "work";
  /** Goes with a conversation's turns when they are dropped to make the stored session fit. */
  goesWithTurns: boolean;
}

/**
 * A field that is stored has its reader, so that it comes back alike from a conversation's record after a clean
 * close and from the local snapshot after a crash.
 */
type Keeping<Field extends FieldName> =
  | { stored: "never"; record?: never; restore?: never }
  | {
      /** "always": stored whether history is on or off. "history": only while it is on. */
      stored: "always" | "history";
      /** Its name in a conversation's stored record. Without it the field is not in the record: work is stored whole. */
      record?: string;
      /** Reads the field back as it was stored, leaving out what it refuses. */
      restore: (stored: unknown) => SessionState[Field];
    };

type FieldRule<Field extends FieldName> = Rule<Field> & Keeping<Field>;

// What is read back is taken to be of the field's type once its checks pass: the state wrote it.

/** The entries of a stored record as `read` gives them, without those that it refuses. */
const entriesOf =
  <Value>(read: (value: unknown) => unknown) =>
  (stored: unknown): Record<string, Value> => {
    const entries = Object.entries(asRecord(stored)).map(([key, value]) => [key, read(value)]);
    return Object.fromEntries(entries.filter(([, value]) => value));
  };

const listOf =
  <Value>(read: (value: unknown) => unknown) =>
  (value: unknown): Value[] =>
    asList(value).filter(read) as Value[];

const recordIf = (isWhole: (record: JsonRecord) => unknown) => (value: unknown) =>
  isRecord(value) && isWhole(value) && value;

function context(value: unknown): Partial<ContextSnapshot> | undefined {
  return isRecord(value) && Array.isArray(value.categories) ? { ...value, authoritative: false } : undefined;
}

const anyRecord = recordIf(() => true);

/** Older records hold the fields of a call's request for approval beside the call's own. */
function activity(value: unknown): JsonRecord | undefined {
  if (!isRecord(value)) return undefined;
  const { justification, risk, serverTrust, ...call } = value;
  const request = withoutAbsent({ justification, risk, serverTrust });
  return Object.keys(request).length > 0 ? { approvalRequest: request, ...call } : value;
}

const SESSION_FIELDS = {
  composers: {
    empty: {},
    owner: "draft",
    record: "composer" as const,
    stored: "always",
    goesWithTurns: false,
    restore: entriesOf(anyRecord),
  },
  transcripts: {
    empty: {},
    owner: "conversation",
    record: "transcript" as const,
    stored: "history",
    goesWithTurns: true,
    restore: entriesOf(listOf(recordIf(({ blocks }) => Array.isArray(blocks)))),
  },
  runs: {
    empty: [],
    owner: "work",
    stored: "history",
    goesWithTurns: true,
    restore: listOf(recordIf(({ activityIds }) => Array.isArray(activityIds))),
  },
  activities: {
    empty: {},
    owner: "work",
    stored: "history",
    goesWithTurns: true,
    restore: entriesOf(activity),
  },
  approvals: { empty: [], owner: "work", stored: "history", goesWithTurns: true, restore: listOf(anyRecord) },
  pendingQuestions: {
    empty: {},
    owner: "conversation",
    record: "pendingQuestion" as const,
    stored: "always",
    goesWithTurns: true,
    restore: entriesOf(
      recordIf(
        ({ runId, toolCallId, questions }) =>
          typeof runId === "string" && typeof toolCallId === "string" && asList(questions).length > 0,
      ),
    ),
  },
  pendingNotices: {
    empty: {},
    owner: "conversation",
    record: "pendingNotices" as const,
    stored: "always",
    goesWithTurns: false,
    restore: entriesOf(listOf(anyRecord)),
  },
  notes: {
    empty: {},
    owner: "conversation",
    record: "notes" as const,
    stored: "history",
    goesWithTurns: false,
    restore: entriesOf(restoreNotes),
  },
  ruleProposals: {
    empty: {},
    owner: "conversation",
    record: "ruleProposals" as const,
    stored: "history",
    goesWithTurns: false,
    restore: entriesOf(restoreRuleProposals),
  },
  // The meter's last reading. The local snapshot keeps it, as a reading to be confirmed; a conversation's record
  // does not, so a conversation read back from the database has none until its next reading. When it was taken,
  // and a compaction under way, mean nothing to a later page.
  contexts: {
    empty: {},
    owner: "conversation",
    stored: "history",
    goesWithTurns: false,
    restore: entriesOf(context),
  },
  contextTimes: { empty: {}, owner: "conversation", stored: "never", goesWithTurns: false },
  previews: { empty: {}, owner: "conversation", stored: "never", goesWithTurns: false },
  compaction: { empty: {}, owner: "conversation", stored: "never", goesWithTurns: false },
  archives: {
    empty: {},
    owner: "conversation",
    record: "archive" as const,
    stored: "history",
    goesWithTurns: true,
    restore: entriesOf(recordIf(({ pages }) => Array.isArray(pages))),
  },
} satisfies { [Field in FieldName]: FieldRule<Field> };

const RULES: { readonly [Field in FieldName]: FieldRule<Field> } = SESSION_FIELDS;
const FIELD_NAMES = Object.keys(RULES) as FieldName[];

type Rules = typeof SESSION_FIELDS;

/** The fields that hold their entries by conversation id. */
export type ConversationField = {
  [Field in FieldName]: Rules[Field]["owner"] extends "work" ? never : Field;
}[FieldName];

export const ruleOf = <Field extends FieldName>(field: Field): FieldRule<Field> => RULES[field];

/** A field as it was stored, through its reader. One that is never stored comes back empty. */
export function readStored<Field extends FieldName>(field: Field, stored: unknown): SessionState[Field] {
  const rule = ruleOf(field);
  return rule.stored === "never" ? rule.empty : rule.restore(stored);
}

/** The fields by conversation id whose rule passes `test`. */
export const conversationFields = (test: (rule: FieldRule<FieldName>) => boolean) =>
  FIELD_NAMES.filter((field) => RULES[field].owner !== "work" && test(RULES[field])) as ConversationField[];

/** A state made field by field. The table holds every field, so the state is whole. */
export function stateOf(
  valueOf: <Field extends FieldName>(field: Field) => SessionState[Field],
): SessionState {
  return Object.fromEntries(FIELD_NAMES.map((field) => [field, valueOf(field)])) as unknown as SessionState;
}

type RecordName<Field extends FieldName> = Rules[Field] extends { record: infer Name extends string }
  ? Name
  : never;

/** The fields that a conversation's stored record holds, by their name in the record. */
export type RecordFields = { [Field in FieldName as RecordName<Field>]: Field };

export const RECORD_FIELDS = Object.fromEntries(
  FIELD_NAMES.flatMap((field) => {
    const { record } = RULES[field];
    return record ? [[record, field]] : [];
  }),
) as RecordFields;
