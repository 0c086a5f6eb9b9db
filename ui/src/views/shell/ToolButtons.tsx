import {
  type Dock,
  type Drawer,
  isDockOpen,
  isOutOfSight,
  navigation,
  useFoldedColumns,
  useNavigation,
} from "@/lib/platform/navigation";
import { toggleProjectDrawer } from "@/lib/shell/shortcuts";
import { useProject } from "@/lib/platform/project/store";
import { useSessionSelector } from "@/lib/session";
import { useBackgroundAgents } from "@/lib/code/tasks/agents";
import { processesForConversation } from "@/lib/code/tasks/tasks";
import { classNames, IconButton } from "@/views/ui";

const MAX_COUNT_SHOWN = 9;

export function ToolButtons() {
  const shown = useNavigation();
  const projectPath = useProject((state) => state.project?.path);
  const agents = useBackgroundAgents((state) => state.records);
  const running = useSessionSelector(
    ({ runs }) =>
      processesForConversation(runs, shown.codeConversationId, Object.values(agents), projectPath).filter(
        (task) => task.status === "running",
      ).length,
  );

  const outOfSight = useFoldedColumns();

  // A panel out of sight, for want of room or behind one that fills the row, shows unpressed, and its button
  // brings it back.
  const dock = (name: Dock) => ({
    pressed: isDockOpen(shown, name) && !isOutOfSight(outOfSight, name),
    onClick: () => navigation.toggleDock(name),
  });
  const drawer = (name: Drawer) => ({
    pressed: shown.drawer === name && !isOutOfSight(outOfSight, "drawer"),
    onClick: () => toggleProjectDrawer(name),
  });
  return (
    <div role="group" aria-label="Tools" className={classNames("title-tools", !projectPath && "no-project")}>
      <IconButton icon="terminal" label="Terminal" shortcut="Ctrl+`" {...dock("terminal")} />
      <IconButton
        icon="tasks"
        label={running > 0 ? `Background tasks, ${running} running` : "Background tasks"}
        {...dock("tasks")}
      >
        {running > 0 && (
          <span className="title-tool-count">{running > MAX_COUNT_SHOWN ? "9+" : running}</span>
        )}
      </IconButton>
      <IconButton icon="search" label="Search" shortcut="Ctrl+Shift+F" {...drawer("search")} />
      <IconButton icon="branch" label="Source control" shortcut="Ctrl+Shift+G" {...drawer("sourceControl")} />
      <IconButton icon="globe" label="Browser" {...dock("browser")} />
      <IconButton icon="folder" label="Files" {...drawer("files")} />
    </div>
  );
}
