import type { IBuffer } from "@xterm/xterm";
import { useEffect, useEffectEvent } from "react";
import { ipcClient } from "@/lib/platform/ipc";
import type { Task } from "@/lib/code/tasks/tasks";
import { getEmulator, viewTerminalSession } from "@/lib/workspace/terminal/terminal-session";
import { TerminalScreen } from "@/views/workspace/terminal/TerminalScreen";

const FALLBACK_AFTER_MS = 700;
const CAPTURED_LINES = 200;
/** Reading the whole screen is too slow to do for every write of a busy process. */
const READ_EVERY_MS = 250;

function screenText(buffer: IBuffer): string {
  let text = "";
  for (let row = 0; row < buffer.length; row++) {
    const continues = buffer.getLine(row + 1)?.isWrapped ?? false;
    text += (buffer.getLine(row)?.translateToString(!continues) ?? "") + (continues ? "" : "\n");
  }
  return text.trimEnd();
}

async function earlierOutput({ id, status, tail = "" }: Task): Promise<string> {
  const capture =
    status === "running"
      ? await ipcClient.terminal.capture(id, CAPTURED_LINES).catch(() => undefined)
      : undefined;
  return (capture?.text.trim() ? capture.text : tail).replace(/\r?\n/g, "\r\n");
}

/** The live output of a process, read-only. `onText` is told what it says. */
export function ProcessOutput({ task, onText }: { task: Task; onText(text: string): void }) {
  const report = useEffectEvent(onText);
  const latestTask = useEffectEvent(() => task);

  useEffect(() => {
    const { label, tail } = latestTask();
    void viewTerminalSession({ terminalId: task.id, title: label, interactive: false, fallbackText: tail });
    const term = getEmulator(task.id)?.term;
    if (!term) return;
    const text = () => screenText(term.buffer.active);
    report(text());

    let readTimer: ReturnType<typeof setTimeout> | undefined;
    const writes = term.onWriteParsed(() => {
      readTimer ??= setTimeout(() => {
        readTimer = undefined;
        report(text());
      }, READ_EVERY_MS);
    });
    const fallbackTimer = setTimeout(async () => {
      const earlier = text() ? "" : await earlierOutput(latestTask());
      if (getEmulator(task.id) && !text()) term.write(earlier);
    }, FALLBACK_AFTER_MS);

    return () => {
      writes.dispose();
      clearTimeout(readTimer);
      clearTimeout(fallbackTimer);
    };
  }, [task.id]);

  return (
    <div className="task-screen">
      <TerminalScreen terminalId={task.id} />
    </div>
  );
}
