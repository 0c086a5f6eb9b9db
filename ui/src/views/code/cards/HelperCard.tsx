import { useState } from "react";
import { ipcClient } from "@/lib/platform/ipc";
import type { Helper } from "@/lib/session";
import { capitalize } from "@/lib/session/tools/names";
import { counted, formatDuration } from "@/lib/base/wording";
import { useNow } from "@/views/message";
import { Badge, Button, Icon } from "@/views/ui";
import { HelperAnswer } from "./HelperAnswer";
import { HelperSteps } from "./HelperSteps";
import { useStop } from "./use-stop";

const STATES = {
  running: { label: "Running", tone: "accent" },
  background: { label: "Started in background", tone: "info" },
  done: { label: "Done", tone: "success" },
  stopped: { label: "Stopped", tone: "neutral" },
  failed: { label: "Failed", tone: "danger" },
} as const;

const tokenCount = (tokens: number) =>
  `${tokens < 1000 ? tokens : `${(tokens / 1000).toFixed(tokens < 10_000 ? 1 : 0)}k`} tokens`;

export function HelperCard({ helper, runId }: { helper: Helper; runId: string }) {
  const { task, status, tokensUsed, turns } = helper;
  const running = status === "running";
  const now = useNow(running);
  const [showsAnswer, setShowsAnswer] = useState(false);
  const { stop, stopping, label, problem } = useStop(
    () => ipcClient.run.helperCancel(runId, helper.id),
    "Could not stop the helper",
  );
  return (
    <div className="step-card">
      <div className="step-line">
        <Icon name="branch" />
        <b>{capitalize(helper.role)}</b>
        <small>Sub agent</small>
        {running && (
          <Button
            className="step-end"
            variant="ghost"
            size="sm"
            title="Stop this helper"
            aria-label={`Stop helper: ${task}`}
            disabled={stopping}
            onClick={stop}
          >
            {label}
          </Button>
        )}
      </div>
      <p className="truncate" title={task}>
        {task}
      </p>
      <div className="step-row">
        <Badge tone={STATES[status].tone}>
          {status === "failed" && helper.reason === "timed_out" ? "Timed out" : STATES[status].label}
        </Badge>
        <small>{formatDuration((helper.endedAt ?? now) - helper.startedAt)}</small>
        {tokensUsed !== undefined && <Badge>{tokenCount(tokensUsed)}</Badge>}
        {turns !== undefined && <Badge>{counted(turns, "turn")}</Badge>}
        {helper.result && (
          <Button
            className="step-end"
            variant="ghost"
            size="sm"
            aria-expanded={showsAnswer}
            onClick={() => setShowsAnswer(!showsAnswer)}
          >
            {running ? "Show" : showsAnswer ? "Hide answer" : "Show answer"}
          </Button>
        )}
      </div>
      {problem && (
        <p className="step-error" role="alert">
          {problem}
        </p>
      )}
      <HelperSteps helper={helper} />
      {showsAnswer && <HelperAnswer helper={helper} />}
    </div>
  );
}
