// Everything that a conversation has running beside it, as one list.
import type { BgAgentRecord, BgAgentState } from "@/lib/platform/ipc";
import { oneOf } from "@/lib/base/json";
import { isSameFolder } from "@/lib/platform/project/paths";
import { type Helper, helpersOf, type ProcessRow, type ProcessStatus, type Run } from "@/lib/session";
import { processTitle } from "@/lib/session/tools/summary";
import { collapseSpaces, ellipsize, formatDuration } from "@/lib/base/wording";

export const AGENT_STATUSES = {
  queued: { label: "Queued", tone: "neutral", process: "running" },
  running: { label: "Running", tone: "accent", process: "running" },
  needs_you: { label: "Needs you", tone: "warning", process: "running" },
  done: { label: "Done", tone: "success", process: "exited" },
  failed: { label: "Failed", tone: "danger", process: "exited" },
  stopped: { label: "Stopped", tone: "neutral", process: "killed" },
  limit: { label: "Stopped early", tone: "warning", process: "exited" },
  interrupted: { label: "Interrupted", tone: "warning", process: "killed" },
} as const;

export type AgentStatus = keyof typeof AGENT_STATUSES;

const STATUS_OF_STATE: Record<BgAgentState, AgentStatus> = {
  queued: "queued",
  running: "running",
  awaiting_approval: "needs_you",
  awaiting_input: "needs_you",
  done: "done",
  failed: "failed",
  cancelled: "stopped",
  limit_reached: "limit",
  interrupted: "interrupted",
};

export interface AgentView {
  title: string;
  prompt: string;
  context?: string;
  model?: string;
  role: "explore" | "plan" | "general";
  status: AgentStatus;
}

export interface Task extends ProcessRow {
  runId: string;
  /** Agents only: a run's helper works in the foreground, a background agent on its own. */
  mode?: "foreground" | "background";
  /** Agents only, with either the record of a background agent or a helper. */
  view?: AgentView;
  record?: BgAgentRecord;
  helper?: Helper;
}

const roleOf = (role: unknown) => oneOf(role, ["explore", "plan"]) ?? "general";

export function taskFromRecord(record: BgAgentRecord, starter?: Helper): Task {
  const { title, prompt, context, model, kind, state } = record;
  const view: AgentView = {
    title,
    prompt,
    context: context ?? undefined,
    model: model ?? undefined,
    role: roleOf(starter?.role ?? kind),
    status: STATUS_OF_STATE[state],
  };
  return {
    id: record.id,
    runId: record.runId,
    kind: "agent",
    mode: "background",
    label: view.role,
    command: title,
    status: AGENT_STATUSES[view.status].process,
    startedAt: record.startedAt ?? record.createdAt,
    endedAt: record.finishedAt ?? undefined,
    tail: record.lastNote ?? undefined,
    view,
    record,
  };
}

const HELPER_PROCESS_STATUS: Record<Helper["status"], ProcessStatus> = {
  running: "running",
  background: "running",
  done: "exited",
  failed: "exited",
  stopped: "killed",
};

export function taskFromHelper(helper: Helper, runId: string): Task {
  const { id, role, task, context, model, startedAt, endedAt, result } = helper;
  const status = helper.status === "background" ? "running" : helper.status;
  return {
    id,
    runId,
    kind: "agent",
    mode: "foreground",
    label: role,
    command: task,
    status: HELPER_PROCESS_STATUS[helper.status],
    startedAt,
    endedAt,
    tail: result,
    view: {
      title: ellipsize(collapseSpaces(task), 80) || "Helper",
      prompt: task,
      context,
      model,
      role: roleOf(role),
      status,
    },
    helper,
  };
}

/** Why an agent ended as it did, when that needs saying. */
export function taskDetail({ view, record }: Task): string | undefined {
  if (view?.status === "interrupted")
    return "The app closed while this agent was working. It cannot resume. Anything it already changed in the project stays.";
  if (view?.status === "limit") return "It stopped early after writing a short summary of what it found.";
  return (view?.status === "failed" && record?.error) || undefined;
}

export const isBackgroundHelper = (helper: Helper) =>
  helper.background === true || helper.status === "background";

/** Newest first. An agent whose parent is unknown belongs to every conversation of its project. */
export function processesForConversation(
  runs: readonly Run[],
  conversationId: string,
  records: readonly BgAgentRecord[] = [],
  projectRoot?: string,
): Task[] {
  const own = runs.filter((run) => run.conversationId === conversationId);
  const helpers = own.flatMap((run) => run.helpers ?? []);
  const belongs = (record: BgAgentRecord) => {
    const parent = runs.find((run) => run.id === record.parentRunId);
    return parent ? own.includes(parent) : isSameFolder(record.projectRoot, projectRoot);
  };
  return [
    ...own.flatMap((run) =>
      (run.processes ?? []).filter((row) => !row.cleared).map((row): Task => ({ ...row, runId: run.id })),
    ),
    ...own.flatMap((run) =>
      helpersOf(run)
        .filter((helper) => !isBackgroundHelper(helper) && !helper.cleared)
        .map((helper) => taskFromHelper(helper, run.id)),
    ),
    ...records
      .filter((record) => record.conversationId !== conversationId && belongs(record))
      .map((record) =>
        taskFromRecord(
          record,
          helpers.find((helper) => helper.agentId === record.id),
        ),
      ),
  ].sort((a, b) => (b.startedAt ?? 0) - (a.startedAt ?? 0));
}

const LOCAL_ADDRESS =
  /https?:\/\/(?:localhost|127\.0\.0\.1|0\.0\.0\.0|\[::1?\]):(\d{2,5})\b(\/[^\s"'<>)]*)?|\bport\s+(\d{2,5})\b/gi;

/** The local servers that some output speaks of, one for each port. */
export function localAddresses(output: string): { port: string; url: string }[] {
  const urls = new Map<string, string>();
  for (const [, addressPort, path = "", namedPort = ""] of output.matchAll(LOCAL_ADDRESS)) {
    const port = addressPort ?? namedPort;
    if (!urls.has(port))
      urls.set(port, `http://localhost:${port}${path.replace(/[.,;]+$/, "").replace(/^\/$/, "")}`);
  }
  return [...urls].map(([port, url]) => ({ port, url }));
}

/** A command of nothing but white space says nothing, so the label stands in for it. */
export const taskTitle = ({ command, label, kind }: Task) =>
  processTitle(collapseSpaces(command ?? "") || label, kind === "agent" ? "Sub agent" : undefined);

export const taskTime = ({ startedAt, endedAt }: Task, now: number) =>
  startedAt ? formatDuration((endedAt ?? now) - startedAt) : "";

export const startedLabel = ({ startedAt }: Task) =>
  startedAt && `Started ${new Date(startedAt).toTimeString().slice(0, 5)}`;
