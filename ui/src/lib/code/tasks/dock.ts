// What the Background tasks dock does, and what opens it.
import { create } from "zustand";
import { ipcClient, listen } from "@/lib/platform/ipc";
import { navigation } from "@/lib/platform/navigation";
import { isProcessFinished, sessionStore } from "@/lib/session";
import { forgetAgent, useBackgroundAgents } from "./agents";
import { useTaskFocus } from "./focus";
import type { Task } from "./tasks";

export const useProcessNotice = create<{ notice?: string }>(() => ({}));

// The emulator is heavy, and this file is loaded at start.
const terminalSessions = () => import("@/lib/workspace/terminal/terminal-session");
const closeTerminal = async (id: string) => (await terminalSessions()).closeSession(id);

/** Answers the back end's note about a process tree that it could not end whole. */
export async function stopTask({ id, runId, record, helper }: Task): Promise<string | null | void> {
  if (record) return ipcClient.bgAgent.stop(id);
  if (helper) return ipcClient.run.helperCancel(runId, id);
  return (await terminalSessions()).stopSession(id);
}

export async function clearFinishedTasks(conversationId: string, tasks: readonly Task[]): Promise<void> {
  await Promise.allSettled([
    ...tasks.filter((task) => task.record && isProcessFinished(task)).map((task) => forgetAgent(task.id)),
    ...sessionStore.clearFinishedProcesses(conversationId).map((id) => closeTerminal(id)),
  ]);
}

function conversationOfTask(id: string): string | undefined {
  const parentRunId = useBackgroundAgents.getState().records[id]?.parentRunId;
  const hasId = (work: { id: string }) => work.id === id;
  return sessionStore
    .getState()
    .runs.find((run) => run.id === parentRunId || run.processes?.some(hasId) || run.helpers?.some(hasId))
    ?.conversationId;
}

function noteKeptProcesses({ count }: { count: number }): void {
  const processes = `${count} agent ${count === 1 ? "process" : "processes"}`;
  useProcessNotice.setState({
    notice: `${processes} kept running while the window was closed. Stop them here; once nothing runs, closing the window quits Zuvo.`,
  });
}

export function watchTasksDock(): () => void {
  const stops = [
    useTaskFocus.subscribe(
      ({ focus }) => focus && navigation.setDockOpen("tasks", true, conversationOfTask(focus.processId)),
    ),
    listen("terminal://background-notice", noteKeptProcesses),
  ];
  return () => stops.forEach((stop) => stop());
}
