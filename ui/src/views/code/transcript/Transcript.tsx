import { type ReactNode, type Ref, useEffect, useEffectEvent, useImperativeHandle } from "react";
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
import { AssistantTurn } from "./AssistantTurn";
import { useTranscriptScroll } from "./use-transcript-scroll";
import { useTurnWindow, type WindowRow } from "./use-turn-window";
import { UserTurn } from "./UserTurn";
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

export function Transcript({ ref, conversationId, empty, children }: TranscriptProps) {
  const turnWindow = useTurnWindow(conversationId);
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
            {rows.map(({ turn, page }, index) => {
              const compacted = compaction !== undefined && isCompactedTurn(turn, compaction);
              const model = !compacted && switchedModel(rows, index);
              const latest = turnWindow.endsAtNewest && index === rows.length - 1;
              return (
                <div key={turn.id} data-turn data-compacted={compacted}>
                  {compacted && index === 0 && turnWindow.startsAtFirst && (
                    <p className="transcript-divider">Earlier messages (summarised)</p>
                  )}
                  {model && <p className="transcript-divider">Switched to {model}</p>}
                  {turn.sender === "user" ? (
                    <UserTurn conversationId={conversationId} turn={turn} />
                  ) : (
                    <AssistantTurn conversationId={conversationId} turn={turn} page={page} latest={latest} />
                  )}
                </div>
              );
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
