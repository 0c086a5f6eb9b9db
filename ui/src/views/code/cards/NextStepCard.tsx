import { useEffect } from "react";
import type { NextCard } from "@/lib/session/reply/display-text";
import { Button, IconButton } from "@/views/ui";
import "./prompts.css";

interface NextStepCardProps {
  card: NextCard;
  /** The composer is empty, so the shortcut is free to answer yes. */
  hasShortcut: boolean;
  onAnswer(text: string): void;
  onDismiss(): void;
}

export function NextStepCard({ card, hasShortcut, onAnswer, onDismiss }: NextStepCardProps) {
  useEffect(() => {
    if (!hasShortcut) return;
    const answerYes = (event: KeyboardEvent) =>
      event.key === "Enter" && (event.ctrlKey || event.metaKey) && onAnswer(card.yes);
    window.addEventListener("keydown", answerYes, true);
    return () => window.removeEventListener("keydown", answerYes, true);
  }, [hasShortcut, card.yes, onAnswer]);

  return (
    <section className="prompt-card" aria-label="Next step">
      <header>
        <div className="question-text">
          <small>{card.recap}</small>
          <b>{card.ask}</b>
        </div>
        <IconButton size="sm" icon="x" label="Dismiss" onClick={onDismiss} />
      </header>
      <footer>
        <Button variant="primary" onClick={() => onAnswer(card.yes)}>
          {card.yes}{" "}
          {hasShortcut && (
            <span className="prompt-key" aria-hidden>
              Ctrl+↵
            </span>
          )}
        </Button>
        {card.no && <Button onClick={() => onAnswer(card.no)}>{card.no}</Button>}
      </footer>
    </section>
  );
}
