/** Makes the whole session fit into local storage, giving up the least valuable things first. */
import type { Activity, SessionState } from "@/lib/session";
import { withoutPreviewImages, withoutTurns } from "./slices";

export const SIZE_BUDGET = 1_400_000;

const TEXT_LIMITS = [4000, 1500, 400];
const UNTRIMMED_ACTIVITIES = 20;
const UNDROPPED_CONVERSATIONS = 3;
const LONG_TEXTS = ["stdout", "stderr", "diff", "details", "inputPreview"];
const TELLING_ARGUMENTS = ["path", "file_path", "command", "cmd", "pattern", "query", "url", "goal"];

function withTrimmedTexts<T extends object>(record: T, limit: number, keys = Object.keys(record)): T {
  const isLong = ([key, value]: [string, unknown]) =>
    keys.includes(key) && typeof value === "string" && value.length > limit;
  const trimmed = Object.entries(record)
    .filter(isLong)
    .map(([key, text]) => [key, `${text.slice(0, limit)}\n… (trimmed to save space)`]);
  return { ...record, ...Object.fromEntries(trimmed) };
}

function trimActivity(activity: Activity, limit: number): Activity {
  let payload = activity.payload && withTrimmedTexts(activity.payload, limit);
  if (payload && JSON.stringify(payload).length > 2 * limit) {
    payload = Object.fromEntries(
      Object.entries(payload).filter(
        ([key, value]) => TELLING_ARGUMENTS.includes(key) && typeof value === "string",
      ),
    );
  }
  return { ...withTrimmedTexts(activity, limit, LONG_TEXTS), payload };
}

function trimOlderActivities(state: SessionState, limit: number): SessionState {
  const newestFirst = Object.entries(state.activities).sort(([, a], [, b]) => b.startedAt - a.startedAt);
  const older = newestFirst
    .slice(UNTRIMMED_ACTIVITIES)
    .map(([key, activity]) => [key, trimActivity(activity, limit)]);
  return { ...state, activities: { ...state.activities, ...Object.fromEntries(older) } };
}

/** Background agents that have finished, then the others but the newest few; each oldest first. */
function droppingOrder({ transcripts, runs }: SessionState): string[] {
  const latestRun = (id: string) => runs.findLast((run) => run.conversationId === id);
  const oldestFirst = Object.keys(transcripts).sort(
    (a, b) => (latestRun(a)?.startedAt ?? 0) - (latestRun(b)?.startedAt ?? 0),
  );
  const finishedAgents = oldestFirst.filter(
    (id) => latestRun(id)?.background && latestRun(id)?.status !== "running",
  );
  return [
    ...finishedAgents,
    ...oldestFirst.filter((id) => !finishedAgents.includes(id)).slice(0, -UNDROPPED_CONVERSATIONS),
  ];
}

/** The session as JSON, within `budget` characters if the steps can make it so. */
export function jsonWithinBudget(whole: SessionState, budget = SIZE_BUDGET): string {
  const steps: ((state: SessionState) => SessionState)[] = [
    (state) => ({ ...state, activities: withoutPreviewImages(state.activities) }),
    ...TEXT_LIMITS.map((limit) => (state: SessionState) => trimOlderActivities(state, limit)),
    ...droppingOrder(whole).map((id) => (state: SessionState) => withoutTurns(state, id)),
  ];
  let state = whole;
  let json = JSON.stringify(state);
  for (const step of steps) {
    if (json.length <= budget) break;
    state = step(state);
    json = JSON.stringify(state);
  }
  return json;
}
