// Sends the user's answers to a run that waits for them.
import { create } from "zustand";
import { answerRefusal, type AskUserReply, ipcClient, isExpiredQuestion } from "@/lib/platform/ipc";
import {
  type Activity,
  approvalCallId,
  awaitsApproval,
  type ApprovalDecision,
  type PendingQuestion,
  sessionStore,
} from "@/lib/session";

export async function sendApprovalDecision(activity: Activity, decision: ApprovalDecision): Promise<void> {
  // A second press, before the card has gone, must not turn the first into an expiry.
  const current = sessionStore.getState().activities[activity.id];
  if (!current || !awaitsApproval(current)) return;
  sessionStore.recordApprovalDecision(activity.id, decision);
  try {
    await ipcClient.run.approve(activity.runId, approvalCallId(activity), decision);
  } catch (error) {
    console.error("Failed to send approval decision:", error);
    sessionStore.markApprovalExpired(activity.id);
  }
}

export type AnswerOutcome = { status: "sent" | "expired" } | { status: "invalid"; message: string };

/** Where the answer to a question stands: on its way, delivered, or refused with the run's reason. */
export type AnswerState = { status: "sending" | "sent" } | { status: "refused"; message: string };

/**
 * Answers by run and call, kept apart from the card, so that a card drawn again after a return to its
 * conversation or a repeated request still shows the answer on its way and cannot send it again.
 */
const answers = create<{ byQuestion: Readonly<Record<string, AnswerState>> }>(() => ({ byQuestion: {} }));
const answerKey = ({ runId, toolCallId }: Pick<PendingQuestion, "runId" | "toolCallId">) =>
  `${runId} ${toolCallId}`;

function setAnswer(key: string, state: AnswerState | undefined): void {
  const { [key]: _, ...others } = answers.getState().byQuestion;
  answers.setState({ byQuestion: state ? { ...others, [key]: state } : others });
}

export const useAnswer = (question: PendingQuestion): AnswerState | undefined =>
  answers(({ byQuestion }) => byQuestion[answerKey(question)]);

// An answer is forgotten once its question leaves the store, so that a run that asks again with the same
// call is answered afresh.
sessionStore.subscribe(() => {
  const known = Object.keys(answers.getState().byQuestion);
  if (known.length === 0) return;
  const pending = new Set(Object.values(sessionStore.getState().pendingQuestions).map(answerKey));
  for (const key of known) if (!pending.has(key)) setAnswer(key, undefined);
});

/** Sends one answer to a question; a call while an answer is on its way or delivered sends nothing. */
export async function sendAnswer(question: PendingQuestion, reply: AskUserReply): Promise<AnswerOutcome> {
  const key = answerKey(question);
  const status = answers.getState().byQuestion[key]?.status;
  if (status === "sending" || status === "sent") return { status: "sent" };
  setAnswer(key, { status: "sending" });
  const outcome = await deliverAnswer(question, reply);
  // The question may have been settled by its events meanwhile.
  if (!(key in answers.getState().byQuestion)) return outcome;
  if (outcome.status === "sent") setAnswer(key, { status: "sent" });
  else if (outcome.status === "invalid") setAnswer(key, { status: "refused", message: outcome.message });
  else setAnswer(key, undefined);
  return outcome;
}

async function deliverAnswer(
  { runId, toolCallId }: PendingQuestion,
  reply: AskUserReply,
): Promise<AnswerOutcome> {
  try {
    await ipcClient.run.answer(runId, toolCallId, reply);
    return { status: "sent" };
  } catch (error) {
    if (isExpiredQuestion(error)) {
      sessionStore.markQuestionExpired(runId, toolCallId);
      return { status: "expired" };
    }
    const refusal = answerRefusal(error);
    return {
      status: "invalid",
      message:
        refusal === undefined
          ? "The answer could not be sent. Try again."
          : refusal || "That answer was not accepted.",
    };
  }
}
