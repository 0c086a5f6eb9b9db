// Keeps the runs' process rows true after their runs have ended, when no run event can tell of them.
import { create } from "zustand";
import { ipcClient, listen, type TerminalLifecycle } from "@/lib/platform/ipc";
import { isSameFolder } from "@/lib/platform/project/paths";
import { currentProject, useProject } from "@/lib/platform/project/store";
import { isProcessFinished, type Run, sessionStore } from "@/lib/session";

/** The agent's terminals that are tabs of the terminal panel, and so no background tasks. */
export const usePanelTerminals = create<Record<string, true>>(() => ({}));

const isInOpenProject = (run: Run) => isSameFolder(run.workspaceRoot, currentProject()?.path);

function onLifecycle(event: TerminalLifecycle): void {
  if (event.inPanel) usePanelTerminals.setState({ [event.terminalId]: true });
  if (event.phase === "closed" || !event.runId || usePanelTerminals.getState()[event.terminalId]) return;
  if (!isSameFolder(event.workspaceRoot, currentProject()?.path)) return;
  sessionStore.ingestProcessEvent(event.runId, {
    processId: event.terminalId,
    label: event.label,
    status: event.status,
    command: event.command ?? undefined,
    exitCode: event.exitCode ?? undefined,
    startedAt: event.startedAt ?? undefined,
    endedAt: event.endedAt ?? undefined,
    tail: event.tail ?? undefined,
  });
}

export function watchProcesses(): () => void {
  let checked = "";
  function reconcile() {
    const rows = sessionStore
      .getState()
      .runs.filter((run) => run.processes && isInOpenProject(run))
      .flatMap((run) => run.processes ?? []);
    const running = rows.filter((row) => !isProcessFinished(row)).map((row) => row.id);
    if (running.join() === checked) return;
    checked = running.join();
    if (running.length > 0)
      ipcClient.terminal.list().then(
        (terminals) => sessionStore.reconcileProcesses(terminals, isInOpenProject, new Set(running)),
        () => {},
      );
  }
  reconcile();
  const stops = [
    listen("terminal://lifecycle", onLifecycle),
    sessionStore.subscribe(reconcile),
    useProject.subscribe(reconcile),
  ];
  return () => stops.forEach((stop) => stop());
}
