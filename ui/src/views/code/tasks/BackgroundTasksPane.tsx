import { useEffect, useState } from "react";
import { navigation } from "@/lib/platform/navigation";
import { useProject } from "@/lib/platform/project/store";
import { isProcessFinished, useSessionData } from "@/lib/session";
import { useBackgroundAgents } from "@/lib/code/tasks/agents";
import { clearFinishedTasks, useProcessNotice } from "@/lib/code/tasks/dock";
import { backgroundTaskFocus, useTaskFocus } from "@/lib/code/tasks/focus";
import { processesForConversation, type Task } from "@/lib/code/tasks/tasks";
import { useNow } from "@/views/message";
import { PanelHeader } from "@/views/ui/PanelHeader";
import { EmptyState, Icon, IconButton, Notice } from "@/views/ui";
import { AgentDetail } from "./AgentDetail";
import { TaskRow } from "./TaskRow";
import "../cards/cards.css";
import "./tasks.css";

const FLASH_MS = 1800;
const PANEL_LABELS = { expand: "Expand panel", collapse: "Collapse panel" };

export function BackgroundTasksPane({
  conversationId,
  shown = true,
}: {
  conversationId: string;
  /** Only the shown conversation's dock tells of processes that outlived the window and follows a task shown. */
  shown?: boolean;
}) {
  const projectRoot = useProject((state) => state.project?.path);
  const records = useBackgroundAgents((state) => state.records);
  const tasks = useSessionData(({ runs }) =>
    processesForConversation(runs, conversationId, Object.values(records), projectRoot),
  );
  const notice = useProcessNotice((state) => (shown ? state.notice : undefined));
  const [detailId, setDetailId] = useState<string>();
  const [showsFinished, setShowsFinished] = useState(false);
  const running = tasks.filter((task) => !isProcessFinished(task));
  const finished = tasks.filter(isProcessFinished);
  const now = useNow(running.length > 0);

  // A task shown to the user is followed where the user is: in the shown conversation's dock.
  const focus = useTaskFocus((state) => (shown ? state.focus : undefined));
  const focused = tasks.find((task) => task.id === focus?.processId);
  const [followedFocus, setFollowedFocus] = useState<typeof focus>();
  if (focused && focus !== followedFocus) {
    setFollowedFocus(focus);
    setDetailId(focused.view && focused.id);
    if (isProcessFinished(focused)) setShowsFinished(true);
  }
  useEffect(() => {
    if (!focus) return;
    const timer = setTimeout(backgroundTaskFocus.clear, FLASH_MS);
    return () => clearTimeout(timer);
  }, [focus]);

  const detail = tasks.find((task) => task.id === detailId);
  const row = (task: Task) => (
    <TaskRow
      key={task.id}
      task={task}
      now={now}
      focus={task === focused ? focus?.nonce : undefined}
      onOpenAgent={() => setDetailId(task.id)}
    />
  );
  const detailTitle = detail?.view && (
    <div className="tasks-heading">
      <IconButton icon="arrow-left" label="Back to background tasks" onClick={() => setDetailId(undefined)} />
      <h2 className="truncate">{detail.view.title}</h2>
    </div>
  );

  // One list for both sections, so that a row keeps its output when its process ends.
  const rows = [
    running.length > 0 && (
      <li key="running" className="step-line">
        Running {running.length}
      </li>
    ),
    ...running.map(row),
    finished.length > 0 && (
      <li key="finished">
        <button
          type="button"
          className="step-line"
          aria-expanded={showsFinished}
          onClick={() => setShowsFinished(!showsFinished)}
        >
          Finished {finished.length}
          <Icon name="chev-r" size={12} className="step-chevron" />
        </button>
      </li>
    ),
    ...(showsFinished ? finished.map(row) : []),
  ];

  return (
    <section className="tasks" aria-label="Background tasks" data-dock="tasks">
      <PanelHeader
        panel="tasks"
        title={detailTitle ?? "Background tasks"}
        expandLabels={PANEL_LABELS}
        closeLabel="Hide panel"
        onClose={() => navigation.setDockOpen("tasks", false, conversationId)}
      >
        {!detail && (
          <IconButton
            icon="trash"
            danger
            label="Clear finished tasks"
            tooltip={`Clear finished tasks (${finished.length || "nothing to clear"})`}
            disabled={finished.length === 0}
            onClick={() => clearFinishedTasks(conversationId, tasks)}
          />
        )}
      </PanelHeader>
      <div className="tasks-content">
        {notice && (
          <Notice
            tone="warning"
            action={
              <IconButton
                size="sm"
                icon="x"
                label="Dismiss"
                onClick={() => useProcessNotice.setState({ notice: undefined })}
              />
            }
          >
            {notice}
          </Notice>
        )}
        {tasks.length === 0 && (
          <EmptyState icon="tasks" title="No background tasks">
            Servers, long jobs and sub agents Zuvo starts in this chat show up here.
          </EmptyState>
        )}
        {detail?.view && <AgentDetail key={detail.id} task={detail} view={detail.view} />}
        <ul hidden={detail !== undefined}>{rows}</ul>
      </div>
    </section>
  );
}
