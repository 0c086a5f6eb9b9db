// Brings the result of a background agent back to the conversation that started it.
import type { BgAgentRecord, BgAgentState } from "@/lib/platform/ipc";
import { replyText } from "@/lib/session/reply/reply-text";
import { type AgentNoticeBlock, selectRun, selectTranscript, sessionStore } from "@/lib/session";
import { ellipsize, formatDuration } from "@/lib/base/wording";
import { modelInReach } from "@/lib/code/run/send";
import { mirrorAgent } from "./agent-conversations";
import { isActiveAgent, useBackgroundAgents } from "./agents";

/** The agent's last events may come after the news that it has finished. */
const SETTLE_MS = 2000;
const BETWEEN_FOLLOW_UPS_MS = 400;
const NOTICE_STATUSES: Partial<Record<BgAgentState, AgentNoticeBlock["status"]>> = {
  done: "done",
  failed: "failed",
  limit_reached: "limit",
};
const FOLLOW_UP_INSTRUCTION =
  "Tell the user briefly what this agent found or did (2-5 lines, in the user's language). Do not start any new work or run commands (no installs, builds or servers) unless the user asked for it. If more agents are still running, just say so.";

/** Sends a hidden message. Answers the id of its run, or nothing when it cannot be sent now. */
type FollowUpSender = (text: string) => Promise<string | undefined>;

const senders = new Map<string, FollowUpSender>();
/** For each conversation, the reports that are queued, as one chain. */
const followUps = new Map<string, Promise<void>>();

const pause = (ms: number) => new Promise((resolve) => setTimeout(resolve, ms));
const isRunning = (runId: string) => selectRun(sessionStore.getState(), runId)?.status === "running";
const timeTaken = ({ startedAt, finishedAt }: BgAgentRecord) =>
  startedAt && finishedAt ? finishedAt - startedAt : undefined;

export function registerFollowUpSender(conversationId: string, sender: FollowUpSender): () => void {
  senders.set(conversationId, sender);
  return () => void senders.delete(conversationId);
}

function resultOf(record: BgAgentRecord): string {
  const replies = selectTranscript(sessionStore.getState(), record.conversationId).filter(
    (turn) => turn.sender === "assistant",
  );
  return (
    replies.map(replyText).findLast(Boolean) ||
    (record.state === "failed" && record.error) ||
    record.lastNote ||
    ""
  );
}

function followUpText(record: BgAgentRecord): string {
  const took = timeTaken(record);
  const result = ellipsize(resultOf(record).trim(), 1500) || "(no written result)";
  return `[Background agent finished] ${record.title}${took === undefined ? "" : ` (took ${formatDuration(took)})`}. Result: ${result}\n\n${FOLLOW_UP_INSTRUCTION}`;
}

function runEnded(runId: string): Promise<void> {
  return new Promise((resolve) => {
    if (!isRunning(runId)) return resolve();
    const stop = sessionStore.subscribe(() => isRunning(runId) || resolve(stop()));
  });
}

function reportCompletion(record: BgAgentRecord): void {
  const status = NOTICE_STATUSES[record.state];
  const parent = selectRun(sessionStore.getState(), record.parentRunId ?? undefined);
  if (!status || !parent) return;
  const agent = { agentId: record.id, title: record.title };
  const notice = () => ({ ...agent, status, result: resultOf(record), durationMs: timeTaken(record) });
  if (parent.status === "running") {
    sessionStore.recordAgentNotice(parent.id, notice());
    return void setTimeout(() => sessionStore.recordAgentNotice(parent.id, notice()), SETTLE_MS);
  }

  const { conversationId } = parent;
  // Without a model to reach, a try would only tell the user so, again at every try: it waits quietly instead.
  const send = async () => (modelInReach() ? senders.get(conversationId)?.(followUpText(record)) : undefined);
  async function followUp() {
    let runId: string | undefined;
    while (!(runId = await send())) await pause(SETTLE_MS);
    sessionStore.recordAgentHandoffCard(runId, notice());
    sessionStore.recordAgentCompleted(runId, { ...agent, durationMs: timeTaken(record) });
    await runEnded(runId);
    await pause(BETWEEN_FOLLOW_UPS_MS);
  }
  followUps.set(
    conversationId,
    Promise.all([followUps.get(conversationId), pause(SETTLE_MS)]).then(followUp),
  );
}

export function watchAgentCompletions(): () => void {
  return useBackgroundAgents.subscribe(({ records }, before) => {
    for (const record of Object.values(records)) {
      const old = before.records[record.id];
      if (record === old) continue;
      if (record.origin === "agent") void mirrorAgent(record);
      if (old && isActiveAgent(old) && !isActiveAgent(record)) reportCompletion(record);
    }
  });
}
