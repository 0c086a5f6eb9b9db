import { formatElapsed, runStatus } from "@/lib/code/run/status";
import type { Activity, Run } from "@/lib/session";
import { toolVerb } from "@/lib/session/tools/names";
import { activityTarget } from "@/lib/session/tools/target";
import { useNow } from "@/views/message";
import { Badge } from "@/views/ui";

function approvalHint(pending: Activity | undefined, working: Activity | undefined) {
  if (!pending) return "Approve or deny below to continue.";
  const [verb, target] = [toolVerb(pending.name), activityTarget(pending)];
  if (working || target === pending.name) return `Blocked until you approve or deny the request to ${verb}.`;
  return (
    <>
      Waiting to {verb}: <code>{target}</code>
    </>
  );
}

export function RunStatus({ run, activities }: { run: Run; activities: Activity[] }) {
  const now = useNow(true);
  const { text, stalled, silentMs, working, pending } = runStatus(run, activities, now);
  return (
    <div className="run-status">
      <div className="step-line">
        <i className="step-pulse live-status" />
        <span className="truncate">
          {formatElapsed(now - run.startedAt)} · {text}
        </span>
        {run.phase === "awaiting_input" && <Badge tone="warning">Needs your input</Badge>}
      </div>
      {run.phase === "awaiting_approval" && <p className="truncate">{approvalHint(pending, working)}</p>}
      {stalled && !navigator.onLine && (
        <p>
          Nothing has come back from the model for {formatElapsed(silentMs)} — you’re offline. Check your
          internet connection, then try again — or press Esc to stop.
        </p>
      )}
    </div>
  );
}
