import { isBackgroundCall } from "@/lib/session/reply/turn-items";
import type { Activity, Helper } from "@/lib/session";
import { isActiveAgent, useBackgroundAgents } from "@/lib/code/tasks/agents";
import { backgroundTaskFocus } from "@/lib/code/tasks/focus";
import { firstText } from "@/lib/session/tool-payload";
import { collapseSpaces, ellipsize } from "@/lib/base/wording";
import { Icon } from "@/views/ui";

const VERBS = { running: "Running", failed: "Could not run", ran: "Ran" };

function callState({ status }: Activity, helper: Helper | undefined): keyof typeof VERBS {
  if (status === "failed" || status === "denied" || helper?.status === "failed") return "failed";
  return status === "succeeded" ? "ran" : "running";
}

/** A call that started an agent in the background. */
export function AgentCallLine({ activity, helper }: { activity: Activity; helper?: Helper }) {
  const agentId = helper?.agentId;
  const record = useBackgroundAgents(({ records }) => (agentId ? records[agentId] : undefined));
  const task = collapseSpaces(helper?.task ?? "");
  // A call made to run in the background keeps its whole task; a helper that went there by itself is cut.
  const title = isBackgroundCall(activity)
    ? task || (firstText(activity.payload, "description") ?? "Agent")
    : ellipsize(task || "Background agent", 80);
  const state = record ? (isActiveAgent(record) ? "running" : "ran") : callState(activity, helper);
  return (
    <button
      type="button"
      className="step-line"
      title={`Show ${title} in Background tasks`}
      onClick={() => backgroundTaskFocus.open(agentId ?? activity.id)}
    >
      {state === "running" ? <i className="step-pulse live-status" /> : <Icon name="branch" />}
      <span className="truncate">
        {VERBS[state]} agent <b>{title}</b>
      </span>
    </button>
  );
}
