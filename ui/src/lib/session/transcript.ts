// Changes to the list of turns of a conversation.
import { historyStorage } from "./history-storage";
import { batch, getState, setEntry, setState } from "./state";
import type { Activity, Turn } from "./types";

const MAX_UNPAGED_TURNS = 400;
export const PRODUCT_NAME = "Zuvo";
export const PRODUCT_INITIAL = "Z";

let turnCounter = 0;

const newTurnId = (prefix: string) =>
  [prefix, Date.now(), Math.round(performance.now()), ++turnCounter].join("-");

export function appendTurn(conversationId: string, turn: Turn): Turn {
  const turns = [...(getState().transcripts[conversationId] ?? []), turn];
  setEntry(
    "transcripts",
    conversationId,
    historyStorage().isPaging() ? turns : turns.slice(-MAX_UNPAGED_TURNS),
  );
  return turn;
}

export interface NewUserTurn extends Pick<Turn, "who" | "avatar" | "modeBadge" | "fileChip" | "attachments"> {
  conversationId: string;
  text: string;
}

export function appendUserTurn({ conversationId, text, ...details }: NewUserTurn): Turn {
  const blocks = [{ kind: "text" as const, text }];
  return appendTurn(conversationId, {
    id: newTurnId("u"),
    sender: "user",
    at: Date.now(),
    blocks,
    ...details,
  });
}

/** A message that the model reads and the user does not see. */
export function appendHiddenTurn(conversationId: string, text: string): Turn {
  return appendTurn(conversationId, {
    id: newTurnId("h"),
    sender: "user",
    who: PRODUCT_NAME,
    avatar: PRODUCT_INITIAL,
    at: Date.now(),
    hidden: true,
    blocks: [{ kind: "text", text }],
  });
}

export function truncateFrom(conversationId: string, turnId: string): void {
  const turns = getState().transcripts[conversationId] ?? [];
  const index = turns.findIndex((turn) => turn.id === turnId);
  if (index >= 0) setEntry("transcripts", conversationId, turns.slice(0, index));
}

/** The copy gets runs and activities of its own, so that it keeps its cards when the original is deleted. */
export function duplicateConversation(fromId: string, toId: string): void {
  const { transcripts, runs, activities, notes } = getState();
  const turns = transcripts[fromId] ?? [];
  const copyId = (id: string) => `${id}@${toId}`;
  const shownRuns = new Set(turns.map((turn) => turn.runId));
  const originals = runs.filter((run) => shownRuns.has(run.id));

  const copiedRuns = originals.map((run) => ({
    ...run,
    id: copyId(run.id),
    conversationId: toId,
    status: run.status === "running" ? ("cancelled" as const) : run.status,
    activityIds: run.activityIds.map(copyId),
    processes: undefined,
    helpers: undefined,
  }));
  const copiedActivities: Record<string, Activity> = {};
  for (const activity of originals.flatMap((run) =>
    run.activityIds.flatMap((key) => activities[key] ?? []),
  )) {
    const id = copyId(activity.id);
    const status = activity.endedAt === undefined ? "failed" : activity.status;
    copiedActivities[id] = { ...activity, id, runId: copyId(activity.runId), conversationId: toId, status };
  }
  const copiedTurns = turns.map((turn) => ({
    ...turn,
    runId: turn.runId && copyId(turn.runId),
    blocks: turn.blocks.map((block) =>
      block.kind === "tool" ? { ...block, toolCallId: copyId(block.toolCallId) } : block,
    ),
  }));

  batch(() => {
    setState({
      runs: [...runs, ...copiedRuns].sort((a, b) => a.startedAt - b.startedAt),
      activities: { ...activities, ...copiedActivities },
    });
    setEntry("transcripts", toId, copiedTurns);
    setEntry("notes", toId, notes[fromId]);
  });
}

export function stopThinking(turn: Turn): Turn {
  if (turn.thinkingStartedAt === undefined) return turn;
  const thinkingMs = (turn.thinkingMs ?? 0) + Date.now() - turn.thinkingStartedAt;
  return { ...turn, thinkingMs, thinkingStartedAt: undefined };
}

export function withText(turn: Turn, text: string): Turn {
  const last = turn.blocks.at(-1);
  const blocks =
    last?.kind === "text"
      ? turn.blocks.with(-1, { kind: "text", text: last.text + text })
      : [...turn.blocks, { kind: "text" as const, text }];
  return { ...stopThinking(turn), blocks };
}

export function withThinking(turn: Turn, text: string): Turn {
  return {
    ...turn,
    thinking: (turn.thinking ?? "") + text,
    thinkingStartedAt: turn.thinkingStartedAt ?? Date.now(),
  };
}
