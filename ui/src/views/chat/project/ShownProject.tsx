import { useChatProjects } from "@/lib/chat/store";
import { useNavigation } from "@/lib/platform/navigation";
import { ProjectView } from "./ProjectView";

export function ShownProject() {
  const projectId = useNavigation((state) => state.chatProjectId);
  const project = useChatProjects(({ projects }) => projects.find(({ id }) => id === projectId));
  return project && <ProjectView key={project.id} project={project} />;
}
