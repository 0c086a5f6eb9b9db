import { useEffect, useState } from "react";
import { type BrowserActivity, listen } from "@/lib/platform/ipc";
import { selectPendingApprovalsForRun, useSessionSelector } from "@/lib/session";

/** What the conversation is doing in the user's own Chrome. */
export function BrowserActivityLine({
  conversationId,
  activeRunId,
}: {
  conversationId: string;
  activeRunId?: string;
}) {
  const [activity, setActivity] = useState<BrowserActivity>();
  useEffect(
    () => listen("browser://activity", (news) => news.conversationId === conversationId && setActivity(news)),
    [conversationId],
  );
  const awaitsApproval = useSessionSelector(
    (state) => selectPendingApprovalsForRun(state, activeRunId).length > 0,
  );
  if (!activity || activity.status === "Finished" || (activeRunId && activeRunId !== activity.runId))
    return null;
  return (
    <p className="conversation-footnote" role="status">
      Chrome {activity.deviceId.slice(-8)} ·{" "}
      {activity.status === "Working" && awaitsApproval ? "Waiting for approval" : activity.status}
      {activity.status === "Disconnected" && " · Reconnect in Settings → Browser use and start a new run."}
    </p>
  );
}
