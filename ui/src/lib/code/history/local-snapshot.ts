/** The whole session as one text in local storage: the way of older installations, and of a failing database. */
import { asList, asRecord, isRecord, type JsonRecord } from "@/lib/base/json";
import type { ContextSnapshot } from "@/lib/platform/ipc";
import { EMPTY_STATE, restoreNotes, restoreRuleProposals, type SessionState } from "@/lib/session";
import { readStoredJson, writeStored } from "@/lib/base/storage";
import { jsonWithinBudget, SIZE_BUDGET } from "./size-budget";

const KEY = "zuvo_session_state_v1";

/** The entries of a stored record as `read` gives them, without those that it refuses. */
function entriesOf(stored: unknown, read: (value: unknown) => unknown): JsonRecord {
  const entries = Object.entries(asRecord(stored)).map(([key, value]) => [key, read(value)]);
  return Object.fromEntries(entries.filter(([, value]) => value));
}

const recordIf = (isWhole: (record: JsonRecord) => unknown) => (value: unknown) =>
  isRecord(value) && isWhole(value) && value;
const listOf = (read: (value: unknown) => unknown) => (value: unknown) => asList(value).filter(read);

const anyRecord = recordIf(() => true);
const turn = recordIf(({ blocks }) => Array.isArray(blocks));
const run = recordIf(({ activityIds }) => Array.isArray(activityIds));
const archive = recordIf(({ pages }) => Array.isArray(pages));
const question = recordIf(
  ({ runId, toolCallId, questions }) =>
    typeof runId === "string" && typeof toolCallId === "string" && asList(questions).length > 0,
);

function context(value: unknown): Partial<ContextSnapshot> | undefined {
  return isRecord(value) && Array.isArray(value.categories) ? { ...value, authoritative: false } : undefined;
}

export function readSnapshot(): SessionState | undefined {
  const stored = readStoredJson(KEY);
  if (!isRecord(stored)) return undefined;
  return {
    ...EMPTY_STATE,
    composers: entriesOf(stored.composers, anyRecord),
    transcripts: entriesOf(stored.transcripts, listOf(turn)),
    runs: listOf(run)(stored.runs),
    activities: entriesOf(stored.activities, anyRecord),
    approvals: listOf(anyRecord)(stored.approvals),
    pendingNotices: entriesOf(stored.pendingNotices, listOf(anyRecord)),
    archives: entriesOf(stored.archives, archive),
    pendingQuestions: entriesOf(stored.pendingQuestions, question),
    notes: entriesOf(stored.notes, restoreNotes),
    ruleProposals: entriesOf(stored.ruleProposals, restoreRuleProposals),
    contexts: entriesOf(stored.contexts, context),
  } as SessionState;
}

/** A storage that refuses the snapshot is offered one a third of the size. */
export function writeSnapshot(state: SessionState): void {
  const kept = { ...state, previews: {} };
  if (!writeStored(KEY, jsonWithinBudget(kept)))
    writeStored(KEY, jsonWithinBudget(kept, Math.floor(SIZE_BUDGET / 3)));
}

export function removeSnapshot(): void {
  writeStored(KEY, undefined);
}
