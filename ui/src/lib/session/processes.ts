// The long-running processes that runs start.
import type { TerminalInfo } from "@/lib/platform/ipc";
import { withoutAbsent } from "@/lib/base/json";
import { appendBlocks, batch, findRun, getState, patchRun, setEntry } from "./state";
import type { PendingNotice, ProcessRow, ProcessStatus, Run } from "./types";

const MAX_TAIL = 4000;
const MAX_NOTICE_TAIL = 1500;

export interface ProcessEvent extends Partial<Omit<ProcessRow, "id" | "kind" | "status">> {
  processId: string;
  status: string;
}

export const isProcessFinished = (process: { status: ProcessStatus }) => process.status !== "running";

export function applyProcessEvent(rows: ProcessRow[], event: ProcessEvent, now: number): ProcessRow[] {
  const old = rows.find((row) => row.id === event.processId);
  const status = event.status === "running" || event.status === "killed" ? event.status : "exited";
  if (!event.processId || (old && isProcessFinished(old) && status === "running")) return rows;
  const row: ProcessRow = {
    kind: "process",
    ...old,
    ...withoutAbsent({
      command: event.command,
      exitCode: event.exitCode,
      tail: event.tail?.slice(-MAX_TAIL),
    }),
    id: event.processId,
    label: event.label || old?.label || "",
    status,
    startedAt: event.startedAt ?? old?.startedAt ?? now,
    endedAt: status === "running" ? undefined : (event.endedAt ?? old?.endedAt ?? now),
  };
  return old ? rows.map((other) => (other === old ? row : other)) : [...rows, row];
}

function announceEnd(run: Run, { id: processId, kind, ...row }: ProcessRow): void {
  const { status, exitCode } = row;
  appendBlocks(run, { kind: "notice", processId, command: row.command || row.label, exitCode, status });
  const notices = getState().pendingNotices[run.conversationId] ?? [];
  setEntry("pendingNotices", run.conversationId, [
    ...notices,
    { ...row, processId, tail: row.tail?.slice(-MAX_NOTICE_TAIL) },
  ]);
}

export function ingestProcessEvent(runId: string, event: ProcessEvent): void {
  const run = findRun(runId);
  if (!run) return;
  const before = run.processes ?? [];
  const processes = applyProcessEvent(before, event, Date.now());
  const [old, row] = [before, processes].map((rows) => rows.find((other) => other.id === event.processId));
  batch(() => {
    patchRun(runId, { processes });
    if (old && row && !isProcessFinished(old) && isProcessFinished(row)) announceEnd(run, row);
  });
}

/**
 * Brings the rows of the chosen runs in line with the back end's list of terminals. Only rows that were
 * known to run before the list was asked for can be missing from it.
 */
export function reconcileProcesses(
  terminals: TerminalInfo[],
  chosen: (run: Run) => boolean,
  knownIds: ReadonlySet<string>,
): void {
  batch(() => {
    for (const run of getState().runs.filter(chosen)) {
      for (const row of (run.processes ?? []).filter((other) => !isProcessFinished(other))) {
        const terminal = terminals.find((other) => other.terminalId === row.id);
        if (!terminal && knownIds.has(row.id))
          ingestProcessEvent(run.id, { processId: row.id, status: "killed" });
        if (!terminal || terminal.status.state === "running") continue;
        const end = { exitCode: terminal.exitCode ?? undefined, endedAt: terminal.endedAt ?? undefined };
        ingestProcessEvent(run.id, { processId: row.id, status: terminal.status.state, ...end });
      }
    }
  });
}

/** Drops a conversation's finished processes and helpers from the task list. Answers the processes' ids. */
export function clearFinishedProcesses(conversationId: string): string[] {
  const runs = getState().runs.filter((run) => run.conversationId === conversationId);
  const cleared = runs.flatMap(
    (run) => run.processes?.filter((row) => isProcessFinished(row) && !row.cleared) ?? [],
  );
  batch(() => {
    for (const run of runs.filter((other) => other.processes || other.helpers))
      patchRun(run.id, {
        processes: run.processes?.map((row) => (isProcessFinished(row) ? { ...row, cleared: true } : row)),
        helpers: run.helpers?.map((helper) =>
          helper.status === "running" && run.status === "running" ? helper : { ...helper, cleared: true },
        ),
      });
  });
  return cleared.map((row) => row.id);
}

export function takePendingNotices(conversationId: string): PendingNotice[] {
  const notices = getState().pendingNotices[conversationId] ?? [];
  setEntry("pendingNotices", conversationId, undefined);
  return notices;
}

export function requeuePendingNotices(conversationId: string, notices: PendingNotice[]): void {
  const newer = getState().pendingNotices[conversationId] ?? [];
  if (notices.length > 0) setEntry("pendingNotices", conversationId, [...notices, ...newer]);
}
