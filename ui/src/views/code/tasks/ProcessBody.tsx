import { lazy, type ReactNode, Suspense, useEffect, useState } from "react";
import { ipcClient, type TerminalInfo } from "@/lib/platform/ipc";
import { localAddresses, startedLabel, type Task, taskTime, taskTitle } from "@/lib/code/tasks/tasks";
import { stripAnsi } from "@/lib/session/tools/output";
import { openUrl } from "@/lib/workspace/browser/tabs";
import { processEnding } from "@/lib/session/tools/summary";
import { Button, useCopy } from "@/views/ui";
import { CopyButton } from "../cards/CopyButton";

const ProcessOutput = lazy(async () => ({ default: (await import("./ProcessOutput")).ProcessOutput }));

export function ProcessBody({ task, now, stopButton }: { task: Task; now: number; stopButton: ReactNode }) {
  const [terminal, setTerminal] = useState<TerminalInfo>();
  const [output, setOutput] = useState("");
  const [openError, setOpenError] = useState<string>();
  const { copied, copy } = useCopy(1200);
  useEffect(() => {
    ipcClient.terminal.list().then(
      (terminals) => setTerminal(terminals.find(({ terminalId }) => terminalId === task.id)),
      () => {},
    );
  }, [task.id]);

  const running = task.status === "running";
  const text = output || stripAnsi(task.tail ?? "");
  const facts = [
    startedLabel(task),
    running && `running ${taskTime(task, now)}`,
    terminal?.pid && `pid ${terminal.pid}`,
    terminal?.cwd && `cwd ${terminal.cwd.replace(/^\/(Users|home)\/[^/]+/, "~")}`,
  ];

  return (
    <>
      <small className="selectable">{facts.filter(Boolean).join(" · ")}</small>
      {task.command && task.command !== taskTitle(task) && (
        <div className="step-copyable">
          <div className="tool-output selectable">{task.command}</div>
          <CopyButton text={task.command} label="Copy command" />
        </div>
      )}
      <section className="task-output" aria-label="Output">
        <h4 className="step-line">Output{running && <i className="step-pulse live-status" />}</h4>
        {!output && <small>{running ? "Waiting for output…" : "No output"}</small>}
        <Suspense>
          <ProcessOutput task={task} onText={setOutput} />
        </Suspense>
      </section>
      <div className="step-row">
        {stopButton}
        <Button size="sm" icon={copied ? "check" : "copy"} disabled={!text} onClick={() => copy(text)}>
          {copied ? "Copied" : "Copy output"}
        </Button>
        {localAddresses(text).map(({ port, url }) => (
          <Button
            key={port}
            size="sm"
            icon="globe"
            title={`Open ${url} in the browser pane`}
            onClick={async () => setOpenError(await openUrl(url))}
          >
            Open localhost:{port}
          </Button>
        ))}
      </div>
      {openError && <p className="step-error">{openError}</p>}
      {!running && (
        <small>
          {processEnding(task)}
          {task.startedAt && task.endedAt && ` · ran ${taskTime(task, now)}`}
        </small>
      )}
    </>
  );
}
