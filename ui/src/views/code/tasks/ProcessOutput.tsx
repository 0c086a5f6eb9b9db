import { useEffect, useEffectEvent, useRef } from "react";
import { ipcClient } from "@/lib/ipc";
import type { Task } from "@/lib/tasks/tasks";
import { TerminalScreen } from "@/views/terminal/terminal-screen";

const FALLBACK_AFTER_MS = 700;
const CAPTURED_LINES = 200;
/** Reading the whole screen is too slow to do for every write of a busy process. */
const READ_EVERY_MS = 250;

/** The live output of a process, read-only. `onText` is told what it says. */
export function ProcessOutput({ task, onText }: { task: Task; onText(text: string): void }) {
  const holder = useRef<HTMLDivElement>(null);
  const report = useEffectEvent(onText);
  const fallbackText = useEffectEvent(async () => {
    const capture =
      task.status === "running"
        ? await ipcClient.terminal.capture(task.id, CAPTURED_LINES).catch(() => undefined)
        : undefined;
    return capture?.text.trim() ? capture.text : (task.tail ?? "");
  });

  useEffect(() => {
    if (!holder.current) return;
    const screen = new TerminalScreen({ disableStdin: true, convertEol: true, cursorInactiveStyle: "none" });
    const { terminal } = screen;
    const takeAway = screen.place(holder.current);
    let isShown = true;
    let readTimer: ReturnType<typeof setTimeout> | undefined;
    terminal.attachCustomKeyEventHandler(() => false);
    terminal.onWriteParsed(() => {
      readTimer ??= setTimeout(() => {
        readTimer = undefined;
        report(screen.text());
      }, READ_EVERY_MS);
    });
    const attached = ipcClient.terminal
      .attach(
        task.id,
        (frame) => isShown && frame.type === "data" && terminal.write(Uint8Array.from(frame.payload.bytes)),
      )
      .catch(() => undefined);
    const fallbackTimer = setTimeout(async () => {
      const text = screen.text() ? "" : await fallbackText();
      if (isShown && !screen.text()) terminal.write(text);
    }, FALLBACK_AFTER_MS);

    return () => {
      isShown = false;
      clearTimeout(readTimer);
      clearTimeout(fallbackTimer);
      void attached.then((stream) => stream?.detach());
      takeAway();
      screen.dispose();
    };
  }, [task.id]);

  return <div ref={holder} className="task-screen" />;
}
