import { navigation, useNavigation } from "@/lib/platform/navigation";
import { openProject } from "@/lib/shell/projects";
import { useProject } from "@/lib/platform/project/store";
import {
  type AppSettings,
  BACKEND_LABEL,
  CODING_ENGINE_LABEL,
  effectiveBackend,
  useSettings,
} from "@/lib/settings";
import { Button, IconButton, Tabs } from "@/views/ui";
import { Hosted } from "./Hosted";
import { ToolButtons } from "./ToolButtons";

const AREAS = [
  { value: "chat", label: "Chat", icon: "chat" },
  { value: "code", label: "Code", icon: "code" },
] as const;

function engineLabel({ app }: AppSettings): string {
  const backend = effectiveBackend(app);
  const route = backend === "agent" && app.directRouting ? "Direct routing" : BACKEND_LABEL[backend];
  return `${route} - ${CODING_ENGINE_LABEL[app.codingEngine]}`;
}

/** The title bar of the signed-in window. */
export function WorkspaceControls() {
  const area = useNavigation((state) => state.area);
  const sidebarVisible = useNavigation((state) => state.sidebarVisible);
  const projectName = useProject((state) => state.project?.name);
  const engine = useSettings(engineLabel);
  return (
    <>
      <IconButton
        icon="sidebar"
        label={sidebarVisible ? "Hide sidebar" : "Show sidebar"}
        shortcut="Ctrl+B"
        className="title-sidebar-toggle"
        onClick={navigation.toggleSidebar}
      />
      <Tabs
        label="Product area"
        variant="segmented"
        className="title-areas"
        tabs={AREAS}
        value={area}
        onChange={navigation.switchArea}
      />
      <span className="title-gap" data-drag-region />
      <Button
        variant="ghost"
        icon="spark"
        className="title-chip title-engine"
        title="Inference backend and coding engine — opens Workspace settings"
        onClick={() => navigation.openSettings("workspace")}
      >
        <span className="truncate">{engine}</span>
      </Button>
      <Button
        variant="ghost"
        icon="folder-open"
        className="title-chip title-project"
        title={projectName ? "Switch workspace" : "Open project"}
        onClick={() => openProject()}
      >
        <span className="truncate">{projectName ?? "Open project"}</span>
      </Button>
      {projectName && <Hosted slot="branchChip" quiet />}
      <span className="title-gap" data-drag-region />
      <ToolButtons />
    </>
  );
}
