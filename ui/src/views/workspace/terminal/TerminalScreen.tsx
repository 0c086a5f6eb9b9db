import { useEffect, useRef } from "react";
import { useTerminalMeta } from "@/lib/workspace/terminal/meta";
import { getEmulator, resizeSession } from "@/lib/workspace/terminal/terminal-session";
import { useGpuRenderer } from "./use-gpu-renderer";
import "@xterm/xterm/css/xterm.css";
import "./terminal.css";

const RESIZE_DELAY_MS = 50;

/** Shows a registered terminal session, and keeps its size that of the view. */
export function TerminalScreen({ terminalId, autoFocus }: { terminalId: string; autoFocus?: boolean }) {
  const host = useRef<HTMLDivElement>(null);
  const emulator = useTerminalMeta(() => getEmulator(terminalId));

  useEffect(() => {
    const element = host.current;
    if (!emulator || !element) return;
    const { term, fit } = emulator;
    // An emulator opens only once. After that its element moves from view to view.
    if (term.element) element.append(term.element);
    else term.open(element);
    if (autoFocus) term.focus();

    function refit(): void {
      if (!element?.clientWidth) return;
      fit.fit();
      resizeSession(terminalId, term.cols, term.rows);
    }
    refit();
    let timer: number | undefined;
    const observer = new ResizeObserver(() => {
      clearTimeout(timer);
      timer = window.setTimeout(refit, RESIZE_DELAY_MS);
    });
    observer.observe(element);
    return () => {
      clearTimeout(timer);
      observer.disconnect();
      term.element?.remove();
    };
  }, [emulator, terminalId, autoFocus]);

  useGpuRenderer(emulator?.term);

  return <div ref={host} className="terminal-screen" />;
}
