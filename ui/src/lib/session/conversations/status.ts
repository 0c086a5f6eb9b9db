import { selectLatestRun, selectPendingQuestion, type SessionState } from "@/lib/session";

export type RowStatus = "running" | "needs-input" | "failed" | "unread" | "stopped" | "idle";

export const STATUS_LABELS: Record<RowStatus, string | undefined> = {
  running: "Running",
  "needs-input": "Waiting for your answer",
  failed: "Last run failed",
  unread: "Finished, not read yet",
  stopped: "Stopped",
  idle: undefined,
};

export function conversationStatus(session: SessionState, id: string, unread = false): RowStatus {
  if (selectPendingQuestion(session, id)) return "needs-input";
  const status = selectLatestRun(session, id)?.status;
  if (status === "running" || status === "failed") return status;
  if (unread) return "unread";
  return status === "cancelled" ? "stopped" : "idle";
}

/** A chat's reply is written by the chat pane rather than by a run, so the caller says whether it is writing one. */
export function chatStatus(session: SessionState, id: string, unread: boolean, replying: boolean): RowStatus {
  if (selectPendingQuestion(session, id)) return "needs-input";
  if (replying || selectLatestRun(session, id)?.status === "running") return "running";
  return unread ? "unread" : "idle";
}
