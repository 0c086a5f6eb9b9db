import { useEffect, useEffectEvent, useState } from "react";
import { useNavigation } from "@/lib/platform/navigation";
import { latestCompletePlan, planOf } from "@/lib/session/reply/plan";
import { stopRun } from "@/lib/code/run/controls";
import { persistPlan } from "@/lib/code/run/plans";
import { sendMessage } from "@/lib/code/run/send";
import { showPlan } from "@/lib/code/run/view-requests";
import {
  selectActiveRun,
  selectRun,
  selectRunActivities,
  selectTranscript,
  sessionStore,
  useSessionParts,
} from "@/lib/session";
import { restoreAgentTranscript } from "@/lib/code/tasks/agent-conversations";
import { registerFollowUpSender } from "@/lib/code/tasks/agent-results";
import { useBackgroundAgents } from "@/lib/code/tasks/agents";

const FILE_TOOLS = ["read_file", "edit_file", "write_file"];

/** What happens for a conversation only while it is shown. Answers whether it has been read from storage. */
export function useConversationDuties(
  conversationId: string,
  readOnly: boolean,
  onFileFocus?: (path: string) => void,
): boolean {
  // A reply that arrives in one piece may end its run before the view sees the run running.
  const [shownSince] = useState(Date.now);
  const { running, planTurnId, focusedPath, inMemory, latestPlan } = useSessionParts((state) => {
    const run = selectActiveRun(state, conversationId);
    const turns = selectTranscript(state, conversationId);
    const last = turns.at(-1);
    const lastRun = last && selectRun(state, last.runId);
    const planRunning = lastRun && (lastRun === run || (lastRun.endedAt ?? 0) >= shownSince);
    return {
      running: run !== undefined,
      planTurnId: planRunning && planOf(last) && last.id,
      focusedPath: selectRunActivities(state, run).findLast(
        ({ name, path }) => path && FILE_TOOLS.includes(name),
      )?.path,
      inMemory: conversationId in state.transcripts,
      latestPlan: latestCompletePlan(turns)?.plan,
    };
  });

  const [loaded, setLoaded] = useState(false);
  useEffect(
    () => void sessionStore.loadConversation(conversationId).finally(() => setLoaded(true)),
    [conversationId],
  );

  const agent = useBackgroundAgents(({ records }) =>
    Object.values(records).find((record) => record.conversationId === conversationId),
  );
  useEffect(() => void (agent && restoreAgentTranscript(agent)), [agent]);

  useEffect(
    () =>
      registerFollowUpSender(conversationId, (text) => sendMessage(conversationId, { text, hidden: true })),
    [conversationId],
  );

  useEffect(() => void (planTurnId && showPlan(conversationId)), [conversationId, planTurnId]);
  useEffect(() => void (latestPlan && persistPlan(conversationId, latestPlan)), [conversationId, latestPlan]);

  const focusFile = useEffectEvent((path: string) => onFileFocus?.(path));
  useEffect(() => void (focusedPath && focusFile(focusedPath)), [focusedPath]);

  const inSight = useNavigation((state) => state.area === "code");
  useEffect(() => {
    if (!running || readOnly || !inSight) return;
    // On the window, so that every menu, dialog and field has had its chance to use the key.
    const stopOnEscape = (event: KeyboardEvent) =>
      event.key === "Escape" && !event.defaultPrevented && !event.isComposing && stopRun(conversationId);
    window.addEventListener("keydown", stopOnEscape);
    return () => window.removeEventListener("keydown", stopOnEscape);
  }, [conversationId, running, readOnly, inSight]);

  return loaded || inMemory;
}
