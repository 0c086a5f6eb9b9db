import { useState } from "react";
import { type Activity, sameItems, selectApprovalsOf, useSessionSelector } from "@/lib/session";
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
  const head = (
    <>
      <Icon name="terminal" />
      <span className="truncate">{summary}</span>
      {calls.some((call) => call.status === "running") && <small className="live-status">Working</small>}
      <Badge aria-label={`${calls.length} tool calls`}>{calls.length}</Badge>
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
