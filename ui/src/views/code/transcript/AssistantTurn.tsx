import { memo, use, useMemo, useState } from "react";
import { displayText, growingDisplayText } from "@/lib/session/reply/display-text";
import { planOf } from "@/lib/session/reply/plan";
import { rawText } from "@/lib/session/reply/reply-text";
import { type TurnItem, turnItems } from "@/lib/session/reply/turn-items";
import { isWaitingForUser, usageFigures } from "@/lib/code/run/status";
import {
  type ArchivePage,
  awaitsApproval,
  helpersOf,
  type Run,
  sameItems,
  selectPlanSteps,
  selectRunActivities,
  type Turn,
  useSessionSelector,
} from "@/lib/session";
import { Markdown, MessageMeta } from "@/views/message";
import { ConversationActionsContext } from "../actions";
import { ActivityCard, type RunWork } from "../cards/ActivityCard";
import { AgentCallLine } from "../cards/AgentCallLine";
import { ApprovalCard } from "../cards/ApprovalCard";
import { SideBlock } from "../cards/SideBlock";
import { ToolGroup } from "../cards/ToolGroup";
import { PlanReference } from "./PlanReference";
import { PlanSteps } from "./PlanSteps";
import { Preamble } from "./Preamble";
import { RetryButton } from "./RetryButton";
import { RewindButton } from "./RewindButton";
import { RunError } from "./RunError";
import { RunStatus } from "./RunStatus";
import { Thinking } from "./Thinking";
import "./turn.css";

const ITEM_PAGE = 60;

interface AssistantTurnProps {
  conversationId: string;
  turn: Turn;
  /** The archive page that holds the turn's run, when the store no longer does. */
  page?: ArchivePage;
  latest?: boolean;
  /** Only the steps and words, for a view that shows approvals and the ending itself. */
  stepsOnly?: boolean;
}

function endingNote(run: Run | undefined, turn: Turn): string | undefined {
  const isEmpty = turn.blocks.length === 0 && !turn.thinking;
  if (run?.status === "cancelled") return isEmpty ? "Stopped before Zuvo replied." : "Stopped.";
  return run?.status === "completed" && isEmpty ? "Zuvo finished without sending a reply." : undefined;
}

export const AssistantTurn = memo(function AssistantTurn({
  conversationId,
  turn,
  page,
  latest,
  stepsOnly,
}: AssistantTurnProps) {
  const { retry } = use(ConversationActionsContext);
  const run = useSessionSelector((state) =>
    (page ?? state).runs.findLast((other) => other.id === turn.runId),
  );
  const activities = useSessionSelector((state) => selectRunActivities(page ?? state, run), sameItems);
  const [cleanGrowing] = useState(growingDisplayText);
  const [limit, setLimit] = useState(ITEM_PAGE);
  const { status, endedAt, processes, helpers } = run ?? {};
  const work = useMemo(
    (): RunWork => ({ processes, helpers: helpersOf({ status, endedAt, helpers }) }),
    [status, endedAt, processes, helpers],
  );
  const plan = planOf(turn);

  const live = run?.status === "running" ? run : undefined;
  const all = turnItems(turn, activities, live && cleanGrowing);
  const items = all.slice(-limit);
  const afterTools = items.findLastIndex((item) => item.kind === "tools" || item.kind === "agents") + 1;
  const approvals = activities.filter(awaitsApproval);
  const planSteps = live && !turn.planId ? selectPlanSteps(activities) : [];
  const isAnswering = items.slice(afterTools).some((item) => item.kind === "text");
  // Before the first tool lies all that a turn without tools shows, so any item there has been seen.
  const isStarting = live && all.length === 0 && approvals.length === 0 && !isWaitingForUser(live);
  const ending = endingNote(run, turn);

  function draw(item: TurnItem) {
    if (item.kind === "text")
      return <Markdown key={item.key} text={item.text} streaming={live && item === items.at(-1)} />;
    if (!("activities" in item)) {
      const call =
        item.kind === "hook_result" ? activities.find(({ id }) => id === item.toolCallId) : undefined;
      return <SideBlock key={item.key} block={item} toolName={call?.name} />;
    }
    if (item.kind === "tools" && item.activities.length > 1)
      return <ToolGroup key={item.key} activities={item.activities} work={work} />;
    return item.activities.map((activity) =>
      item.kind === "agents" ? (
        <AgentCallLine
          key={activity.id}
          activity={activity}
          helper={work.helpers.find((helper) => helper.toolCallId === activity.id)}
        />
      ) : (
        <ActivityCard key={activity.id} activity={activity} work={work} />
      ),
    );
  }

  // One keyed list, so that a text keeps its elements when a later tool call moves it before the thinking.
  const thinking = turn.thinking && (
    <Thinking
      key="thinking"
      text={turn.thinking}
      elapsedMs={turn.thinkingMs}
      live={live !== undefined && !isAnswering}
    />
  );
  const steps = [
    ...items.slice(0, afterTools).flatMap(draw),
    thinking,
    ...items.slice(afterTools).flatMap(draw),
  ];
  const copyText = all.some((item) => item.kind === "text") ? () => displayText(rawText(turn)) : "";

  return (
    <article className="message" data-sender="assistant" data-latest={latest}>
      {planSteps.length > 0 && <PlanSteps steps={planSteps} />}
      {all.length > limit && (
        <button type="button" className="step-line" onClick={() => setLimit(limit + ITEM_PAGE)}>
          Show earlier steps ({all.length - limit})
        </button>
      )}
      {isStarting && <Preamble run={live} />}
      {steps}
      {live && !isStarting && <RunStatus run={live} activities={activities} />}
      {!stepsOnly && (
        <>
          {plan && <PlanReference conversationId={conversationId} turnId={turn.id} plan={plan} />}
          {approvals.map((activity) => (
            <ApprovalCard key={activity.id} activity={activity} />
          ))}
          {run?.status === "failed" && (
            <RunError message={run.error || "This run failed."} canResend={Boolean(latest)} />
          )}
          {ending && <p className="turn-ending">{ending}</p>}
          <MessageMeta
            modelName={turn.badge}
            at={turn.at}
            usage={turn.usage && usageFigures(turn.usage)}
            text={copyText}
            feedback
          >
            {retry && <RetryButton onRetry={() => retry(turn.id)} />}
            <RewindButton activities={activities} />
          </MessageMeta>
        </>
      )}
    </article>
  );
});
