// What the conversation and the panels around it ask of each other.
import { create } from "zustand";
import { isDockOpen, isFolded, navigation, useNavigation } from "@/lib/platform/navigation";

/** While armed, the next visible message tells the agent to use the browser. */
export const useBrowserMode = create(() => ({ armed: false }));

/** The user turn whose text is being edited in place, by conversation. */
export const useInlineEdits = create<Record<string, string | undefined>>(() => ({}));

export const editInline = (conversationId: string, turnId?: string) =>
  useInlineEdits.setState({ [conversationId]: turnId });

/**
 * A file reference ("src/app.ts" or "src/app.ts#L3-9") that waits to be put into the composer, with the
 * selected text when it comes from the editor.
 */
export const useMentionRequest = create<{ reference?: string; snippet?: string }>(() => ({}));

export const mentionInComposer = (reference: string, snippet?: string) =>
  useMentionRequest.setState({ reference, snippet });

/** The turn whose plan the plan panel shows, by conversation. Without one it follows the latest plan. */
export const useShownPlans = create<Record<string, string | undefined>>(() => ({}));

export function showPlan(conversationId: string, turnId?: string): void {
  useShownPlans.setState({ [conversationId]: turnId });
  navigation.setDockOpen("plan", true, conversationId);
}

/** A plan panel that a small window folded away is out of sight: asking for its plan brings it back. */
export function togglePlan(conversationId: string, turnId?: string): void {
  const isShown =
    isDockOpen(useNavigation.getState(), "plan", conversationId) &&
    !isFolded("plan") &&
    useShownPlans.getState()[conversationId] === turnId;
  if (isShown) navigation.setDockOpen("plan", false, conversationId);
  else showPlan(conversationId, turnId);
}
