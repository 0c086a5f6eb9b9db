import { Button } from "./Button";
import { EmptyState } from "./EmptyState";

interface ErrorStateProps {
  title?: string;
  message: string;
  onRetry?: () => void;
}

export function ErrorState({ title, message, onRetry }: ErrorStateProps) {
  return (
    <EmptyState
      icon="alert"
      tone="danger"
      title={title}
      action={onRetry && <Button onClick={() => onRetry()}>Try again</Button>}
    >
      <span className="selectable">{message}</span>
    </EmptyState>
  );
}
