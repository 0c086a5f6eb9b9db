import { useNavigation } from "@/lib/platform/navigation";
import { useProject } from "@/lib/platform/project/store";
import { useSessionData } from "@/lib/session";
import { useBackgroundAgents } from "@/lib/code/tasks/agents";
import { processesForConversation } from "@/lib/code/tasks/tasks";
import { BackgroundTasksPane } from "./BackgroundTasksPane";

/**
 * The dock of the shown conversation. Those of other conversations with tasks stay, hidden, so that
 * coming back finds an agent's detail, the finished list and the opened rows as they were left.
 */
export function TasksDock() {
  const shownId = useNavigation((state) => state.codeConversationId);
  const docks = useNavigation((state) => state.docks);
  const projectRoot = useProject((state) => state.project?.path);
  const records = useBackgroundAgents((state) => state.records);
  const keptIds = useSessionData(({ runs }) =>
    Object.keys(docks).filter(
      (id) =>
        id !== shownId && processesForConversation(runs, id, Object.values(records), projectRoot).length > 0,
    ),
  );
  return [...keptIds, shownId].sort().map((id) => (
    <div key={id} className="tasks-dock" hidden={id !== shownId}>
      <BackgroundTasksPane conversationId={id} shown={id === shownId} />
    </div>
  ));
}
