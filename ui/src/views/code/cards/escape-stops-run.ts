import type { KeyboardEvent } from "react";
import { stopRun } from "@/lib/code/run/controls";
import { isComposing } from "@/views/message";

/**
 * Escape on a card that a run waits on stops that run, as the approval card says, before a drawer, a preview
 * or a full-screen panel below can take the key for itself. Answers whether it did.
 */
export function escapeStopsRun(event: KeyboardEvent, conversationId: string | undefined): boolean {
  if (event.key !== "Escape" || isComposing(event.nativeEvent) || event.defaultPrevented) return false;
  if (!conversationId) return false;
  event.preventDefault();
  void stopRun(conversationId);
  return true;
}
