import { useSessionSelector } from "@/lib/session";
import { agentNeedsUser } from "@/lib/code/tasks/agents";
import { stopTask } from "@/lib/code/tasks/dock";
import { AGENT_STATUSES, type AgentView, type Task, taskDetail } from "@/lib/code/tasks/tasks";
import { capitalize } from "@/lib/session/tools/names";
import { Badge, Button, Notice } from "@/views/ui";
import { CopyButton } from "../cards/CopyButton";
import { Disclosure } from "../cards/Disclosure";
import { HelperAnswer } from "../cards/HelperAnswer";
import { HelperSteps } from "../cards/HelperSteps";
import { Output } from "../cards/Output";
import { useStop } from "../cards/use-stop";
import { AgentWork } from "./AgentWork";

export function AgentDetail({ task, view }: { task: Task; view: AgentView }) {
  const { record, helper } = task;
  const active = task.status === "running";
  const needsUser = useSessionSelector((session) => record !== undefined && agentNeedsUser(record, session));
  const status = needsUser ? "needs_you" : view.status;
  const { stop, stopping, label, problem } = useStop(() => stopTask(task), "Could not stop the agent");
  return (
    <>
      <div className="step-card task-card">
        <Output className="thinking-text">{view.prompt}</Output>
        <div className="step-row">
          {status === "running" && <i className="step-pulse live-status" />}
          <Badge tone={AGENT_STATUSES[status].tone}>{AGENT_STATUSES[status].label}</Badge>
          <small>
            {record ? "Background agent" : "Sub agent"} · {capitalize(view.role)}
          </small>
          {view.model && <small title={`Model: ${view.model}`}>Model {view.model}</small>}
          {active && (
            <Button className="step-end" size="sm" icon="stop" disabled={stopping} onClick={stop}>
              {label}
            </Button>
          )}
        </div>
      </div>
      {problem && <Notice tone="danger">{problem}</Notice>}
      {view.context?.trim() && (
        <Disclosure head="Context">
          <div className="step-copyable">
            <Output>{view.context}</Output>
            <CopyButton text={view.context} label="Copy context" />
          </div>
        </Disclosure>
      )}
      {record && <AgentWork record={record} stateNote={taskDetail(task)} />}
      {helper && <HelperSteps helper={helper} />}
      {helper &&
        (helper.result ? (
          <HelperAnswer helper={helper} />
        ) : (
          <small>{active ? "Working. The answer appears here when it finishes." : "No answer."}</small>
        ))}
    </>
  );
}
