import { optimizeAndResend } from "@/lib/chat/pane/send";
import { Button, Notice } from "@/views/ui";
import { useCanOptimize } from "./use-can-optimize";

interface FailedTurnProps {
  modelName?: string;
  /** The model's colour, as a reply's header has it. */
  modelColor?: string;
  message: string;
  detail?: string;
  busy: boolean;
  onRegenerate(): void;
  /** Only the newest turn can be skipped or optimized. */
  onSkip?(): void;
}

export function FailedTurn({
  modelName,
  modelColor,
  message,
  detail,
  busy,
  onRegenerate,
  onSkip,
}: FailedTurnProps) {
  const canOptimize = useCanOptimize();
  return (
    <article className="message" data-sender="assistant">
      {modelName && (
        <header className="message-model" style={{ color: modelColor }}>
          {modelName}
        </header>
      )}
      <Notice tone="danger" className="selectable">
        {message}
        {detail && !message.includes(detail) && <small className="failed-turn-detail">{detail}</small>}
      </Notice>
      <div className="failed-turn-actions">
        {canOptimize && onSkip && (
          <Button size="sm" icon="gauge" disabled={busy} onClick={optimizeAndResend}>
            Optimize for this device
          </Button>
        )}
        <Button size="sm" icon="refresh" disabled={busy} onClick={onRegenerate}>
          {busy ? "Regenerating…" : "Regenerate"}
        </Button>
        {onSkip && (
          <Button size="sm" variant="ghost" disabled={busy} onClick={onSkip}>
            Skip
          </Button>
        )}
      </div>
    </article>
  );
}
