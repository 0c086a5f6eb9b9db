import { use } from "react";
import { latestCompletePlan, type Plan } from "@/lib/session/reply/plan";
import { planSubtitle } from "@/lib/session/reply/plan-progress";
import { selectPlanStanding } from "@/lib/code/run/plans";
import { selectTranscript, useSessionData, useSessionSelector } from "@/lib/session";
import { ActionsDisabledContext } from "@/views/message";
import { Button, Icon } from "@/views/ui";
import { ConversationActionsContext } from "../actions";

interface PlanReferenceProps {
  conversationId: string;
  turnId: string;
  plan: Plan;
}

/** Stands in the transcript for a plan, which is read in the plan panel. */
export function PlanReference({ conversationId, turnId, plan }: PlanReferenceProps) {
  const { togglePlan, runPlan } = use(ConversationActionsContext);
  const busy = use(ActionsDisabledContext);
  const standing = useSessionData((state) => selectPlanStanding(state, conversationId, turnId, plan));
  const isLatestComplete = useSessionSelector(
    (state) => latestCompletePlan(selectTranscript(state, conversationId))?.turn.id === turnId,
  );
  return (
    <div className="plan-reference">
      <button type="button" aria-label={`Open plan: ${plan.title}`} onClick={() => togglePlan?.(turnId)}>
        <Icon name="list" size={18} />
        <span className="truncate">
          <b>{plan.title}</b>
          <small>{planSubtitle(plan, standing)}</small>
        </span>
      </button>
      {runPlan && isLatestComplete && (
        <Button variant="primary" icon="play" disabled={busy} onClick={() => runPlan(turnId)}>
          Run plan
        </Button>
      )}
    </div>
  );
}
