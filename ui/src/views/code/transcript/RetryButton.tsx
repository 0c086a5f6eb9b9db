import { use } from "react";
import { ActionsDisabledContext } from "@/views/message";
import { IconButton } from "@/views/ui";

export function RetryButton({ onRetry }: { onRetry(): void }) {
  const disabled = use(ActionsDisabledContext);
  return <IconButton size="sm" icon="refresh" label="Retry" disabled={disabled} onClick={onRetry} />;
}
