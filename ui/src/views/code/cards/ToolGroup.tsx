import { useState } from "react";
import { useEditReview } from "@/lib/code/edits/review";
import { editOf } from "@/lib/code/edits/rewind";
import { type Activity, sameItems, selectApprovalsOf, useSessionSelector } from "@/lib/session";
import { counted } from "@/lib/base/wording";
import { groupSummary, withoutRetried } from "@/lib/session/tools/summary";
import { Badge, Icon } from "@/views/ui";
import { ActivityCard, type RunWork } from "./ActivityCard";
import { Disclosure } from "./Disclosure";

const PAGE = 50;

export function ToolGroup({ activities, work }: { activities: Activity[]; work: RunWork }) {
  const [limit, setLimit] = useState(PAGE);
  const calls = withoutRetried(activities);
  const approvals = useSessionSelector((state) => selectApprovalsOf(state, calls), sameItems);
  const summary = groupSummary(calls, approvals);
  // An edit that waits for Keep or Undo must not vanish into the folded line.
  const awaiting = useEditReview(
    (reviews) =>
      calls.filter((call) => {
        const edit = editOf(call);
        return edit && !reviews[edit.id];
      }).length,
  );
  const head = (
    <>
      <Icon name="terminal" />
      <span className="truncate">{summary.text}</span>
      {calls.some((call) => call.status === "running") && <small className="live-status">Working</small>}
      {awaiting > 0 && <small data-tone="warning">{counted(awaiting, "edit")} to keep or undo</small>}
      {!summary.tellsCount && <Badge aria-label={`${calls.length} tool calls`}>{calls.length}</Badge>}
    </>
  );
  return (
    <Disclosure head={head}>
      {calls.length > limit && (
        <button type="button" className="step-line" onClick={() => setLimit(limit + PAGE)}>
          Show earlier calls ({calls.length - limit})
        </button>
      )}
      {calls.slice(-limit).map((call) => (
        <ActivityCard key={call.id} activity={call} work={work} />
      ))}
    </Disclosure>
  );
}
