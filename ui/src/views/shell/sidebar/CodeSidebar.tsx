import { useLocalProjects } from "@/lib/session/conversations";
import { navigation } from "@/lib/platform/navigation";
import { newCodeConversation } from "@/lib/shell/projects";
import { Icon, IconButton, Kbd } from "@/views/ui";
import { openingNew } from "./open-new";
import { ProjectGroup } from "./ProjectGroup";
import { SidebarRow } from "./SidebarRow";

export function CodeSidebar({ hidden }: { hidden: boolean }) {
  const projects = useLocalProjects((state) => state.projects);
  return (
    <nav className="sidebar" aria-label="Projects and conversations" hidden={hidden}>
      <div className="sidebar-top">
        <SidebarRow
          label="New"
          aria-label="New Agent Chat"
          leading={<Icon name="compose" size={15} />}
          onClick={openingNew(newCodeConversation)}
        />
        <SidebarRow
          label="Search"
          leading={<Icon name="search" size={15} />}
          trailing={<Kbd>Ctrl+K</Kbd>}
          data-global-search-trigger
          onClick={() => navigation.setSearchDialogOpen(true)}
        />
      </div>
      <div className="sidebar-scroll">
        <div className="sidebar-heading">
          <h2>Projects</h2>
          <IconButton
            icon="plus"
            size="sm"
            label="Create project"
            onClick={() => navigation.setNewProjectDialogOpen(true)}
          />
        </div>
        {projects.map((project) => (
          <ProjectGroup key={project.path} project={project} />
        ))}
        {projects.length === 0 && (
          <p className="sidebar-note">Open a project to start coding conversations.</p>
        )}
      </div>
    </nav>
  );
}
