// What the user can do to a conversation besides writing to it.
import { requestCompaction } from "@/lib/code/run/compact";
import { ipcClient } from "@/lib/platform/ipc";
import { navigation } from "@/lib/platform/navigation";
import { plansOf } from "@/lib/session/reply/plan";
import { rawText } from "@/lib/session/reply/reply-text";
import { type ComposerMode, selectActiveRun, selectTranscript, sessionStore } from "@/lib/session";
import { settingsStore } from "@/lib/settings";
import { applyApprovalLevel, approvalLevelOf, currentChoices } from "./choices";
import { planIdOf, selectPlanStanding } from "./plans";
import { messageQueue } from "@/lib/composer/queue";
import { lastSend, sendMessage, setSendError } from "./send";
import { showPlan, useBrowserMode } from "./view-requests";

const turnsOf = (conversationId: string) => selectTranscript(sessionStore.getState(), conversationId);

export async function stopRun(conversationId: string): Promise<void> {
  setSendError(conversationId);
  sessionStore.cancelActiveRun(conversationId);
  await ipcClient.run
    .cancel(conversationId)
    .catch((error: unknown) => console.error("Failed to cancel run:", error));
}

/** The stop button also holds back what is queued, which Escape leaves to go out. */
export function stopRunAndQueue(conversationId: string): Promise<void> {
  messageQueue.pause(conversationId);
  return stopRun(conversationId);
}

/** A running run asks for more approvals, or fewer, from now on. */
export function chooseMode(conversationId: string, mode: ComposerMode): void {
  const level = approvalLevelOf(mode);
  const changesLevel = level !== approvalLevelOf(currentChoices(conversationId).mode);
  sessionStore.updateComposer(conversationId, { mode });
  if (changesLevel && selectActiveRun(sessionStore.getState(), conversationId))
    applyApprovalLevel(conversationId, level);
}

export async function retry(conversationId: string, assistantTurnId: string): Promise<void> {
  const release = sessionStore.holdArchive(conversationId);
  const positionOf = () => turnsOf(conversationId).findIndex((turn) => turn.id === assistantTurnId);
  if (positionOf() < 1) await sessionStore.restoreArchive(conversationId);
  const asked = turnsOf(conversationId)
    .slice(0, positionOf() + 1)
    .findLast((turn) => turn.sender === "user");
  if (asked)
    await sendMessage(conversationId, {
      text: rawText(asked),
      truncateTurnId: asked.id,
      hidden: asked.hidden,
    });
  else setSendError(conversationId, "The older messages could not be read, so nothing was changed.");
  release();
}

export function editAndResend(conversationId: string, userTurnId: string, text: string) {
  return sendMessage(conversationId, { text, truncateTurnId: userTurnId });
}

export async function optimizeAndResend(conversationId: string): Promise<void> {
  settingsStore.updateApp({ ollamaOptimizeForDevice: true });
  const message = lastSend(conversationId);
  if (message) await sendMessage(conversationId, message);
}

/** How the plan panel is pointed at a turn: at none for the latest plan, so that it follows revisions. */
export function planPanelTarget(conversationId: string, turnId: string): string | undefined {
  return plansOf(turnsOf(conversationId)).at(-1)?.turn.id === turnId ? undefined : turnId;
}

export async function runPlan(conversationId: string, turnId: string): Promise<void> {
  await sessionStore.restoreArchive(conversationId, turnId);
  const plan = plansOf(turnsOf(conversationId)).find(({ turn }) => turn.id === turnId)?.plan;
  if (!plan?.complete) return;
  const { version, versions } = selectPlanStanding(sessionStore.getState(), conversationId, turnId, plan);
  showPlan(conversationId, planPanelTarget(conversationId, turnId));
  chooseMode(conversationId, "Auto");
  await sendMessage(conversationId, {
    text: `Run the plan: ${plan.title}${versions > 1 ? ` (v${version})` : ""}`,
    planContext: { planId: planIdOf(turnId), stepId: plan.steps[0]?.id ?? "1", summary: plan.summary },
  });
}

export function runBuiltInCommand(conversationId: string, id: string): void {
  switch (id) {
    case "compact":
      return void requestCompaction(conversationId);
    case "changes-cmd":
      return navigation.show("changes");
    case "plan-cmd":
      chooseMode(conversationId, "Plan");
      showPlan(conversationId);
      return navigation.show("plan", { mode: "Plan" });
    case "use-browser":
      useBrowserMode.setState({ armed: true });
      navigation.setDockOpen("browser", true, conversationId);
      return navigation.show("run");
    case "clear":
      return navigation.show("run");
  }
}
