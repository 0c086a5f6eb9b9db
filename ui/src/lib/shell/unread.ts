import { isOpenChat } from "@/lib/chat/store/state";
import { codeConversations, setChatUnread } from "@/lib/session/conversations";
import { type Run, sessionStore } from "@/lib/session";
import { useNavigation } from "../platform/navigation/state";

function markUnlessInSight({ conversationId: id, mode }: Run): void {
  const { area, codeConversationId } = useNavigation.getState();
  const entry = codeConversations.findAnywhere(id);
  if (entry)
    codeConversations.setUnread(entry.workspacePath, id, area !== "code" || codeConversationId !== id);
  else if (mode === "Chat") setChatUnread(id, area !== "chat" || !isOpenChat(id));
}

/** Marks a conversation unread when its run ends out of sight. Runs that history brings back were never running. */
export function watchFinishedRuns(): () => void {
  const runningNow = () =>
    new Set(
      sessionStore
        .getState()
        .runs.filter((run) => run.status === "running")
        .map((run) => run.id),
    );
  let running = runningNow();
  return sessionStore.subscribe(() => {
    const finished = sessionStore
      .getState()
      .runs.filter((run) => running.has(run.id) && (run.status === "completed" || run.status === "failed"));
    running = runningNow();
    finished.forEach(markUnlessInSight);
  });
}
