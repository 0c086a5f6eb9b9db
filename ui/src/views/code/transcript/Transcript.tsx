import {
  type ReactElement,
  type ReactNode,
  type Ref,
  useEffect,
  useEffectEvent,
  useImperativeHandle,
  useState,
} from "react";
import {
  conversationCompaction,
  isCompactedTurn,
  sameItems,
  selectActiveRun,
  selectPendingApprovalsForRun,
  selectPendingQuestion,
  useSessionSelector,
} from "@/lib/session";
import { ActionsDisabledContext } from "@/views/message";
import { classNames, IconButton } from "@/views/ui";
import { useTranscriptScroll } from "./use-transcript-scroll";
import { useTurnWindow, type WindowRow } from "./use-turn-window";
import { TranscriptRow, type TranscriptRowProps } from "./TranscriptRow";
import "./Transcript.css";

export interface TranscriptHandle {
  showNewest(): void;
}

interface TranscriptProps {
  ref?: Ref<TranscriptHandle>;
  conversationId: string;
  /** Shown while there are no turns. */
  empty: ReactNode;
  /** Notices under the last turn. */
  children?: ReactNode;
}

/** The model that answers the user's turn at `index`, when another one answered before. */
function switchedModel(rows: WindowRow[], index: number): string | undefined {
  const [before, after] = [rows[index - 1]?.turn.badge, rows[index + 1]?.turn.badge];
  return rows[index]?.turn.sender === "user" && before && before !== after ? after : undefined;
}

type RowPlace = Omit<TranscriptRowProps, "turn" | "page">;

const samePlace = (a: RowPlace, b: RowPlace) =>
  a.conversationId === b.conversationId &&
  a.compacted === b.compacted &&
  a.opensSummary === b.opensSummary &&
  a.switchedTo === b.switchedTo &&
  a.latest === b.latest;

/**
 * Hands back the element drawn last for a row whose place is the same, so that a streamed word makes no new
 * element for each turn in sight.
 */
function useRowElements() {
  const [drawn] = useState(() => new WeakMap<WindowRow, { place: RowPlace; element: ReactElement }>());
  return (row: WindowRow, place: RowPlace): ReactElement => {
    const known = drawn.get(row);
    if (known && samePlace(known.place, place)) return known.element;
    const element = <TranscriptRow key={row.turn.id} turn={row.turn} page={row.page} {...place} />;
    drawn.set(row, { place, element });
    return element;
  };
}

export function Transcript({ ref, conversationId, empty, children }: TranscriptProps) {
  const turnWindow = useTurnWindow(conversationId);
  const drawRow = useRowElements();
  const { rows } = turnWindow;
  const { scroller, content, pinned, onScroll, onWheel, showNewest } = useTranscriptScroll(turnWindow);
  useImperativeHandle(ref, () => ({ showNewest }));

  const activeRunId = useSessionSelector((state) => selectActiveRun(state, conversationId)?.id);
  const hasCompactedRows = rows.some(({ turn }) => turn.compacted);
  const compaction = useSessionSelector(
    (state) => (hasCompactedRows ? conversationCompaction(state, conversationId) : undefined),
    (a, b) => sameItems([...(a?.ids ?? [])], [...(b?.ids ?? [])]),
  );
  const request = useSessionSelector(
    (state) =>
      selectPendingQuestion(state, conversationId) ?? selectPendingApprovalsForRun(state, activeRunId).at(-1),
  );
  const onRequest = useEffectEvent(showNewest);
  useEffect(() => request && onRequest(), [request]);

  const busy = activeRunId !== undefined;
  return (
    <div className="transcript">
      <div
        ref={scroller}
        className="transcript-scroller"
        role="log"
        aria-label="Conversation"
        aria-live="off"
        onScroll={onScroll}
        onWheel={onWheel}
      >
        <div ref={content} className={classNames("transcript-content", busy && "is-busy")}>
          <ActionsDisabledContext value={busy}>
            {rows.length === 0 && empty}
            {rows.map((row, index) => {
              const compacted = compaction !== undefined && isCompactedTurn(row.turn, compaction);
              return drawRow(row, {
                conversationId,
                compacted,
                opensSummary: compacted && index === 0 && turnWindow.startsAtFirst,
                switchedTo: (!compacted && switchedModel(rows, index)) || undefined,
                latest: turnWindow.endsAtNewest && index === rows.length - 1,
              });
            })}
            {children}
          </ActionsDisabledContext>
        </div>
      </div>
      {!pinned && (
        <IconButton
          className="transcript-newest"
          icon="arrow-down"
          label="Scroll to the newest message"
          onClick={showNewest}
        />
      )}
    </div>
  );
}
