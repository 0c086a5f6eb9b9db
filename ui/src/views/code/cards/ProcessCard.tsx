import { useState } from "react";
import type { Activity, ProcessRow } from "@/lib/session";
import { backgroundTaskFocus } from "@/lib/code/tasks/focus";
import { usePanelTerminals } from "@/lib/code/tasks/process-watch";
import { firstText } from "@/lib/session/tool-payload";
import { openUrl } from "@/lib/workspace/browser/tabs";
import { processEnding, processTitle } from "@/lib/session/tools/summary";
import { firstLine, formatDuration } from "@/lib/base/wording";
import { useNow } from "@/views/message";
import { Badge, Button, Icon } from "@/views/ui";
import { CopyButton } from "./CopyButton";

const VERBS: Record<string, string> = {
  process_output: "Output",
  process_write: "Input",
  process_stop: "Stop",
};
const CALL_STATES: Partial<Record<Activity["status"], string>> = {
  running: "Starting",
  failed: "Failed",
  denied: "Not allowed",
};

function stateOf(activity: Activity, row: ProcessRow | undefined): string | undefined {
  const callState = row ? undefined : CALL_STATES[activity.status];
  const process = row ?? { status: activity.processStatus, exitCode: activity.exitCode };
  if (callState) return callState;
  if (!process.status) return activity.name === "process_start" ? "Started" : undefined;
  return process.status === "running" ? "Running" : processEnding(process);
}

export function ProcessCard({ activity, rows = [] }: { activity: Activity; rows?: ProcessRow[] }) {
  const command = firstText(activity.payload, "command");
  const id = activity.processId ?? firstText(activity.payload, "id", "process_id");
  const row = rows.findLast((other) =>
    id ? other.id === id : activity.name === "process_start" && other.command === command,
  );
  const inPanel = usePanelTerminals((terminals) => id !== undefined && id in terminals);
  const now = useNow(row?.status === "running");
  const state = stateOf(activity, row);
  const taskId = inPanel || row?.cleared ? undefined : (row?.id ?? id);
  const [openError, setOpenError] = useState<string>();

  return (
    <div className="step-card">
      <button
        type="button"
        className="step-line"
        disabled={!taskId}
        title={taskId && "Open this task in Background tasks"}
        onClick={() => taskId && backgroundTaskFocus.open(taskId)}
      >
        <Icon name="terminal" />
        {VERBS[activity.name] && <b>{VERBS[activity.name]}</b>}
        <code className="truncate">{processTitle(row?.command ?? command)}</code>
        {taskId && <small className="step-end step-aside">View in Background tasks</small>}
      </button>
      <div className="step-row">
        {state && (
          <Badge tone={state === "Running" ? "accent" : state.startsWith("Failed") ? "danger" : "neutral"}>
            {state}
          </Badge>
        )}
        {row?.startedAt && <small>{formatDuration((row.endedAt ?? now) - row.startedAt)}</small>}
        {activity.processUrls?.map((url) => (
          <span key={url} className="step-row">
            <Button
              size="sm"
              icon="globe"
              title={`Open ${url} in the browser pane`}
              onClick={async () => setOpenError(await openUrl(url))}
            >
              {url}
            </Button>
            <CopyButton text={url} label={`Copy ${url}`} tooltip="Copy URL" />
          </span>
        ))}
      </div>
      {!row && activity.status === "failed" && <p className="step-error">{firstLine(activity.stderr)}</p>}
      {openError && <p className="step-error">{openError}</p>}
    </div>
  );
}
