import type { RunningTurn } from "@/lib/chat/pane/state";
import { isOffline } from "@/lib/platform/errors";
import { formatElapsed, STALL_MS } from "@/lib/code/run/status";
import { useNow } from "@/views/message";

export function TurnStatus({ turn, label }: { turn: RunningTurn; label?: string }) {
  const silentMs = useNow(true) - turn.lastEventAt;
  return (
    <>
      {label && (
        <div className="message-thinking live-status chat-dots" role="status">
          {label.replace(/…$/, "")}
        </div>
      )}
      {silentMs > STALL_MS && isOffline() && (
        <p className="message-thinking">
          Nothing has come back from the model for {formatElapsed(silentMs)} — you’re offline. Check your
          internet connection, then try again — or press Esc to stop.
        </p>
      )}
    </>
  );
}
