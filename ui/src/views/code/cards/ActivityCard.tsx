import { memo } from "react";
import {
  type Activity,
  type Helper,
  type ProcessRow,
  selectRuleProposals,
  useSessionSelector,
} from "@/lib/session";
import { isBackgroundHelper } from "@/lib/code/tasks/tasks";
import { isProcessTool } from "@/lib/session/tools/names";
import { firstLine } from "@/lib/base/wording";
import { AgentCallLine } from "./AgentCallLine";
import { HelperCard } from "./HelperCard";
import { ProcessCard } from "./ProcessCard";
import { QuestionSummary } from "./QuestionSummary";
import { RuleCard } from "./RuleCard";
import { ToolCard } from "./ToolCard";

/** What a run has started, which some cards show beside their call. */
export interface RunWork {
  processes?: ProcessRow[];
  helpers: Helper[];
}

/** Picks the card for a tool call. */
export const ActivityCard = memo(function ActivityCard({
  activity,
  work,
}: {
  activity: Activity;
  work: RunWork;
}) {
  const { id, name, proposalId, conversationId } = activity;
  const proposal = useSessionSelector(
    (state) =>
      proposalId && selectRuleProposals(state, conversationId).find((other) => other.id === proposalId),
  );
  const helpers = work.helpers.filter((helper) => helper.toolCallId === id);
  if (isProcessTool(name)) return <ProcessCard activity={activity} rows={work.processes} />;
  if (name === "ask_user") return <QuestionSummary activity={activity} />;
  if (proposal) return <RuleCard proposal={proposal} />;
  if (helpers.length === 0) return <ToolCard activity={activity} />;
  return (
    <>
      {helpers.map((helper) =>
        isBackgroundHelper(helper) ? (
          <AgentCallLine key={helper.id} activity={activity} helper={helper} />
        ) : (
          <HelperCard key={helper.id} helper={helper} runId={activity.runId} />
        ),
      )}
      {activity.status === "failed" && helpers.every((helper) => helper.status !== "running") && (
        <p className="step-error">{firstLine(activity.stderr)}</p>
      )}
    </>
  );
});
