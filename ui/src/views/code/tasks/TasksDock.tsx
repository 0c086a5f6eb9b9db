import { useNavigation } from "@/lib/navigation";
import { BackgroundTasksPane } from "./BackgroundTasksPane";

export function TasksDock() {
  const id = useNavigation((state) => state.codeConversationId);
  return <BackgroundTasksPane key={id} conversationId={id} />;
}
