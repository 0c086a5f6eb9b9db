// Sends the user's answers to a run that waits for them.
import { type AskUserReply, ipcClient } from "@/lib/ipc";
import {
  type Activity,
  approvalCallId,
  type ApprovalDecision,
  type PendingQuestion,
  sessionStore,
} from "@/lib/session";

export async function sendApprovalDecision(activity: Activity, decision: ApprovalDecision): Promise<void> {
  // A second press, before the card has gone, must not turn the first into an expiry.
  if (sessionStore.getState().activities[activity.id]?.status !== "pending_approval") return;
  sessionStore.recordApprovalDecision(activity.id, decision);
  try {
    await ipcClient.run.approve(activity.runId, approvalCallId(activity), decision);
  } catch (error) {
    console.error("Failed to send approval decision:", error);
    sessionStore.markApprovalExpired(activity.id);
  }
}

export type AnswerOutcome = { status: "sent" | "expired" } | { status: "invalid"; message: string };

export async function sendAnswer(
  { runId, toolCallId }: PendingQuestion,
  reply: AskUserReply,
): Promise<AnswerOutcome> {
  try {
    await ipcClient.run.answer(runId, toolCallId, reply);
    return { status: "sent" };
  } catch (error) {
    const { name, message } = error as Error;
    if (name === "NotFound" || /no pending question/i.test(message)) {
      sessionStore.markQuestionExpired(runId, toolCallId);
      return { status: "expired" };
    }
    const refusal = /^Invalid answer:?\s*(.*)/s.exec(message);
    return {
      status: "invalid",
      message: refusal
        ? refusal[1] || "That answer was not accepted."
        : "The answer could not be sent. Try again.",
    };
  }
}
