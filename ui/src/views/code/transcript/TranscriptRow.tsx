import { memo } from "react";
import type { ArchivePage, Turn } from "@/lib/session";
import { AssistantTurn } from "./AssistantTurn";
import { UserTurn } from "./UserTurn";

export interface TranscriptRowProps {
  conversationId: string;
  turn: Turn;
  page?: ArchivePage;
  compacted: boolean;
  /** Above the first compacted turn of the conversation. */
  opensSummary: boolean;
  /** The model that answers from this turn on, when another one answered before. */
  switchedTo?: string;
  latest: boolean;
}

/** One turn of the transcript. A reply that streams in draws its own row again, and no other. */
export const TranscriptRow = memo(function TranscriptRow({
  conversationId,
  turn,
  page,
  compacted,
  opensSummary,
  switchedTo,
  latest,
}: TranscriptRowProps) {
  return (
    <div data-turn data-compacted={compacted}>
      {opensSummary && <p className="transcript-divider">Earlier messages (summarised)</p>}
      {switchedTo && <p className="transcript-divider">Switched to {switchedTo}</p>}
      {turn.sender === "user" ? (
        <UserTurn conversationId={conversationId} turn={turn} />
      ) : (
        <AssistantTurn conversationId={conversationId} turn={turn} page={page} latest={latest} />
      )}
    </div>
  );
});
