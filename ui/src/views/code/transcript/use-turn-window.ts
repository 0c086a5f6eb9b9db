import { useEffect, useState } from "react";
import {
  type ArchivePage,
  selectTranscript,
  sessionStore,
  type Turn,
  useSessionSelector,
} from "@/lib/session";

const FIRST_TURNS = 60;
const STEP = 30;
const MAX_TURNS = 120;
const NO_PAGES: never[] = [];
/** The row of each turn in memory, so that the turns' list, made anew at each streamed word, makes no new rows. */
const recentRows = new WeakMap<Turn, WindowRow>();

function rowOf(turn: Turn): WindowRow {
  let row = recentRows.get(turn);
  if (!row) recentRows.set(turn, (row = { turn }));
  return row;
}

export interface WindowRow {
  turn: Turn;
  page?: ArchivePage;
}

/**
 * The stretch of a conversation that is drawn. Positions count the visible turns from the first archived one,
 * so they stay valid when turns are paged out.
 */
export function useTurnWindow(conversationId: string) {
  const turns = useSessionSelector((state) => selectTranscript(state, conversationId));
  const summaries = useSessionSelector((state) => state.archives[conversationId]?.pages ?? NO_PAGES);
  /** Without an `end` the window reaches the newest turn. */
  const [range, setRange] = useState<{ start: number; end?: number }>();
  const [pages, setPages] = useState<ArchivePage[]>([]);

  let archived = 0;
  const spans = summaries.map(({ visible }, index) => ({ index, from: archived, to: (archived += visible) }));
  const recent = turns.filter((turn) => !turn.hidden);
  const total = archived + recent.length;
  const end = Math.min(range?.end ?? total, total);
  const start = Math.max(0, Math.min(range?.start ?? end, end - FIRST_TURNS), end - MAX_TURNS);
  const needed = spans.filter(({ from, to }) => from < end && to > start);

  const neededIndexes = needed.map(({ index }) => index).join();
  useEffect(() => {
    let isCurrent = true;
    const indexes = neededIndexes ? neededIndexes.split(",").map(Number) : [];
    void Promise.all(indexes.map((index) => sessionStore.readPage(conversationId, index))).then(
      (read) =>
        isCurrent &&
        setPages((old) =>
          read.flatMap((page) => old.find(({ index }) => index === page?.index) ?? page ?? []),
        ),
    );
    return () => void (isCurrent = false);
  }, [conversationId, neededIndexes]);

  const within = (rows: WindowRow[], from: number) =>
    rows.slice(Math.max(0, start - from), Math.max(0, end - from));
  const olderRows = needed.flatMap(({ index, from }) => {
    const page = pages.find((loaded) => loaded.index === index);
    return within(page?.turns.filter((turn) => !turn.hidden).map((turn) => ({ turn, page })) ?? [], from);
  });
  const rows = [
    ...olderRows,
    ...recent.slice(Math.max(0, start - archived), Math.max(0, end - archived)).map((turn) => rowOf(turn)),
  ];
  const isLoaded = rows.length === end - start;

  function moveTo(newStart: number) {
    const newEnd = newStart + MAX_TURNS;
    if (isLoaded) setRange({ start: newStart, end: newEnd < total ? newEnd : undefined });
  }

  return {
    rows,
    startsAtFirst: start === 0,
    endsAtNewest: end === total,
    isFull: rows.length >= MAX_TURNS,
    showEarlier: () => start > 0 && moveTo(Math.max(0, start - STEP)),
    showLater: () => end < total && moveTo(Math.min(start + STEP, total - MAX_TURNS)),
    showNewest: () => setRange(undefined),
  };
}

export type TurnWindow = ReturnType<typeof useTurnWindow>;
