import { useEffect, useRef, useState } from "react";
import { stopTask } from "@/lib/code/tasks/dock";
import {
  AGENT_STATUSES,
  type AgentStatus,
  startedLabel,
  type Task,
  taskTime,
  taskTitle,
} from "@/lib/code/tasks/tasks";
import { Badge, Button, Icon, IconButton } from "@/views/ui";
import { useStop } from "../cards/use-stop";
import { ProcessBody } from "./ProcessBody";

const CHIPPED: AgentStatus[] = ["queued", "needs_you", "failed", "interrupted", "limit"];

interface TaskRowProps {
  task: Task;
  now: number;
  /** Set while a card in the transcript points at this task, and new each time it does. */
  focus?: number;
  onOpenAgent(): void;
}

function processMeta(task: Task): string {
  if (task.status === "running") return startedLabel(task) || "process";
  return task.status === "killed"
    ? "stopped"
    : task.exitCode === undefined
      ? "process"
      : `exit ${task.exitCode}`;
}

export function TaskRow({ task, now, focus, onOpenAgent }: TaskRowProps) {
  const { view } = task;
  const row = useRef<HTMLLIElement>(null);
  /** Undefined until the first opening. From then on the body keeps its output while folded. */
  const [open, setOpen] = useState<boolean>();
  const { stop, stopping, label, note, problem } = useStop(
    () => stopTask(task),
    view ? "Could not stop the sub agent" : "Failed to stop the process",
  );
  const isProcess = task.kind === "process";
  useEffect(() => {
    if (focus === undefined || !isProcess) return;
    setOpen(true);
    row.current?.scrollIntoView?.({ block: "nearest" });
  }, [focus, isProcess]);

  const title = taskTitle(task);
  const time = taskTime(task, now);
  const running = task.status === "running";
  const press = view
    ? { "aria-label": `Open ${title}`, title: view.title, onClick: onOpenAgent }
    : { "aria-expanded": open ?? false, onClick: () => setOpen(!open) };
  return (
    <li ref={row} className="task" data-focused={focus !== undefined}>
      <header>
        <button type="button" className="step-line" {...press}>
          <Icon name={view ? "branch" : "terminal"} />
          <b className="truncate">{title}</b>
          <Icon name="chev-r" size={12} className="step-chevron" />
          {view && CHIPPED.includes(view.status) && (
            <Badge tone={AGENT_STATUSES[view.status].tone}>{AGENT_STATUSES[view.status].label}</Badge>
          )}
          {/* The meta gives way on a short line; the time, a number, stays whole. */}
          {isProcess && (
            <small className="step-end step-aside">
              {time ? `${processMeta(task)} ·` : processMeta(task)}
            </small>
          )}
          {time && <small className={isProcess ? undefined : "step-end"}>{time}</small>}
        </button>
        {running && (
          <IconButton
            size="sm"
            icon="stop"
            danger
            label={`Stop ${title}`}
            tooltip={stopping ? label : view ? "Stop sub agent" : "Stop task"}
            disabled={stopping}
            onClick={stop}
          />
        )}
      </header>
      {open !== undefined && (
        <div className="task-body" hidden={!open}>
          <ProcessBody
            task={task}
            now={now}
            stopButton={
              running && (
                <Button size="sm" icon="stop" disabled={stopping} onClick={stop}>
                  {label}
                </Button>
              )
            }
          />
        </div>
      )}
      {note && <small>{note}</small>}
      {problem && (
        <p className="step-error" role="alert">
          {problem}
        </p>
      )}
    </li>
  );
}
