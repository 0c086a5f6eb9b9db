/** Takes one conversation's part out of the session state, and puts it back. All pure. */
import {
  type Activity,
  type Approval,
  type ArchiveSummary,
  conversationFields,
  readStored,
  RECORD_FIELDS,
  type RecordFields,
  type Run,
  ruleOf,
  type SessionState,
  stateOf,
  type Turn,
} from "@/lib/session";

/** Turns, with everything that their cards are drawn from. */
export interface TurnBundle {
  turns: Turn[];
  runs: Run[];
  activities: Record<string, Activity>;
  approvals: Approval[];
}

const KEYED = Object.entries(RECORD_FIELDS) as [keyof RecordFields, RecordFields[keyof RecordFields]][];

export type Work = Omit<TurnBundle, "turns">;

export type ConversationSlice = Work & {
  [Name in keyof RecordFields]?: SessionState[RecordFields[Name]][string];
};

export function conversationIds(state: SessionState): string[] {
  return [...new Set(KEYED.flatMap(([, field]) => Object.keys(state[field])))];
}

export function withoutPreviewImages(
  activities: Readonly<Record<string, Activity>>,
): Record<string, Activity> {
  return Object.fromEntries(
    Object.entries(activities).map(([key, { previewImage: _, ...activity }]) => [key, activity]),
  );
}

/** The given runs with their activities and approvals, and any further activities that are named. */
export function workOf(source: Work, runs: Run[], furtherKeys: string[] = []): Work {
  const runIds = new Set(runs.map((run) => run.id));
  const keys = [...runs.flatMap((run) => run.activityIds), ...furtherKeys];
  return {
    runs,
    activities: Object.fromEntries(
      keys.flatMap((key) => (source.activities[key] ? [[key, source.activities[key]]] : [])),
    ),
    approvals: source.approvals.filter((approval) => runIds.has(approval.runId)),
  };
}

/** `preferred` wins wherever both hold the same run, activity or approval. */
export function joinWork(preferred: Work, other: Work): Work {
  const runIds = new Set(preferred.runs.map((run) => run.id));
  const approvalKey = ({ runId, id }: Approval) => `${runId} ${id}`;
  const approvalKeys = new Set(preferred.approvals.map(approvalKey));
  return {
    runs: [...other.runs.filter((run) => !runIds.has(run.id)), ...preferred.runs].sort(
      (a, b) => a.startedAt - b.startedAt,
    ),
    activities: { ...other.activities, ...preferred.activities },
    approvals: [
      ...other.approvals.filter((approval) => !approvalKeys.has(approvalKey(approval))),
      ...preferred.approvals,
    ],
  };
}

export function withoutWork(source: Work, leaving: Work): Work {
  return {
    runs: source.runs.filter((run) => !leaving.runs.includes(run)),
    activities: Object.fromEntries(
      Object.entries(source.activities).filter(([key]) => !(key in leaving.activities)),
    ),
    approvals: source.approvals.filter((approval) => !leaving.approvals.includes(approval)),
  };
}

/** The runs that `turns` were answered by and that `work` lacks, because the cap on runs in memory freed them. */
export function missingRunIds(turns: readonly Turn[], work: Pick<Work, "runs">): Set<string> {
  const present = new Set(work.runs.map((run) => run.id));
  return new Set(turns.flatMap(({ runId }) => (runId && !present.has(runId) ? [runId] : [])));
}

/** Adds, from what was stored earlier, the runs of `turns` that `work` lacks. */
export function completedWork(turns: readonly Turn[], work: Work, stored: Work | undefined): Work {
  const missing = missingRunIds(turns, work);
  return joinWork(work, workOf(stored ?? work, stored?.runs.filter((run) => missing.has(run.id)) ?? []));
}

export function sliceOf(state: SessionState, id: string): ConversationSlice {
  const keyed = Object.fromEntries(KEYED.map(([name, field]) => [name, state[field][id]]));
  return {
    ...keyed,
    ...workOf(
      state,
      state.runs.filter((run) => run.conversationId === id),
    ),
  };
}

/** A conversation's record as the database gives it, each field through the reader that the local snapshot uses. */
export function readSlice(id: string, stored: ConversationSlice): ConversationSlice {
  const keyed = KEYED.flatMap(([name, field]) => {
    const value = stored[name] === undefined ? undefined : readStored(field, { [id]: stored[name] })[id];
    return value === undefined ? [] : [[name, value]];
  });
  return {
    ...Object.fromEntries(keyed),
    runs: readStored("runs", stored.runs),
    activities: readStored("activities", stored.activities),
    approvals: readStored("approvals", stored.approvals),
  };
}

/** The store replaces whatever it changes, so two slices are the same when these are, one by one. */
export function signatureOf(slice: ConversationSlice): unknown[] {
  return [
    ...KEYED.map(([name]) => slice[name]),
    ...slice.runs,
    ...Object.values(slice.activities),
    ...slice.approvals,
  ];
}

/** What is in memory wins. Turns added before the record was read follow the stored ones. */
export function withSlice(state: SessionState, id: string, stored: ConversationSlice): SessionState {
  const live = sliceOf(state, id);
  const liveTurnIds = new Set(live.transcript?.map((turn) => turn.id));
  const earlierTurns = stored.transcript?.filter((turn) => !liveTurnIds.has(turn.id)) ?? [];
  const transcript = live.transcript && [...earlierTurns, ...live.transcript];

  const merged = { ...state, ...joinWork(state, stored) };
  for (const [name, field] of KEYED) {
    const value = (name === "transcript" && transcript) || (live[name] ?? stored[name]);
    if (value) Object.assign(merged, { [field]: { ...state[field], [id]: value } });
  }
  return merged;
}

export function withoutConversation(state: SessionState, id: string): SessionState {
  const rest = { ...state, ...withoutWork(state, sliceOf(state, id)) };
  for (const [, field] of KEYED) {
    const { [id]: _, ...others } = state[field];
    Object.assign(rest, { [field]: others });
  }
  return rest;
}

/** What of the session outlives the page while history is off: what the person is writing, and what waits for a run. */
export function withoutHistory(state: SessionState): SessionState {
  return stateOf((field) => {
    const rule = ruleOf(field);
    return rule.stored === "history" ? rule.empty : state[field];
  });
}

/**
 * Drops a conversation's turns with their runs, and the question that a run of them asked.
 * What the person wrote there, a draft or notes, stays.
 */
export function withoutTurns(state: SessionState, id: string): SessionState {
  const rest = { ...state, ...withoutWork(state, sliceOf(state, id)) };
  for (const field of conversationFields(({ goesWithTurns }) => goesWithTurns)) {
    const { [id]: _, ...others } = state[field];
    Object.assign(rest, { [field]: others });
  }
  return rest;
}

export function withTranscript(
  state: SessionState,
  id: string,
  turns: Turn[],
  archive: ArchiveSummary,
): SessionState {
  const { [id]: _, ...archives } = state.archives;
  return {
    ...state,
    transcripts: { ...state.transcripts, [id]: turns },
    archives: archive.pages.length > 0 ? { ...archives, [id]: archive } : archives,
  };
}
