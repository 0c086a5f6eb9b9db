// Blocks that arrive beside a reply: hook results and news of background agents. Put into streaming
// text they would split it, so they wait for their tool call or for the end of the run.
import { appendBlocks, batch, findRun, findRunTurn, getState, updateRunTurn } from "./state";
import type { AgentDoneBlock, AgentNoticeBlock, Block, HookBlock, Run } from "./types";

let deferred: { run: Run; block: Block }[] = [];

function takeDeferred(wanted: (entry: { run: Run; block: Block }) => boolean) {
  const taken = deferred.filter(wanted);
  deferred = deferred.filter((entry) => !taken.includes(entry));
  return taken;
}

const isRunning = (conversationId: string) =>
  getState().runs.some((run) => run.conversationId === conversationId && run.status === "running");

export function takeHooksWaitingFor(activityKey: string): Block[] {
  return takeDeferred(({ block }) => block.kind === "hook_result" && block.toolCallId === activityKey).map(
    (entry) => entry.block,
  );
}

export function flushDeferredBlocks(conversationId: string): void {
  if (isRunning(conversationId)) return;
  for (const { run, block } of takeDeferred((entry) => entry.run.conversationId === conversationId))
    appendBlocks(run, block);
}

export function forgetDeferredBlocks(): void {
  deferred = [];
}

/** One more than the highest number that the run's hook blocks carry, shown or still waiting. */
function nextHookId(run: Run, blocks: readonly Block[]): string {
  const prefix = `hook-${run.id}-`;
  const numbers = [...blocks, ...deferred.map((entry) => entry.block)].map((block) =>
    block.kind === "hook_result" && block.id.startsWith(prefix) ? Number(block.id.slice(prefix.length)) : 0,
  );
  return `${prefix}${Math.max(0, ...numbers) + 1}`;
}

export function addHookBlock(run: Run, hook: Omit<HookBlock, "id" | "kind">): void {
  const blocks = findRunTurn(run)?.blocks ?? [];
  const block: HookBlock = { kind: "hook_result", id: nextHookId(run, blocks), ...hook };
  const call = blocks.findIndex((other) => other.kind === "tool" && other.toolCallId === hook.toolCallId);
  if (call >= 0) {
    const position = hook.hookEvent === "PostToolUse" ? call + 1 : call;
    updateRunTurn(run, (turn) => ({ ...turn, blocks: blocks.toSpliced(position, 0, block) }));
  } else if (blocks.at(-1)?.kind === "text" && isRunning(run.conversationId)) deferred.push({ run, block });
  else appendBlocks(run, block);
}

/** Tells the run that started an agent that it has finished. A second call updates the notice. */
export function recordAgentNotice(runId: string, details: Omit<AgentNoticeBlock, "kind">): void {
  const run = findRun(runId);
  if (!run) return;
  const notice: AgentNoticeBlock = { kind: "agent_notice", ...details };
  const isEarlier = (block: Block) => block.kind === "agent_notice" && block.agentId === notice.agentId;
  batch(() => {
    const index = findRunTurn(run)?.blocks.findIndex(isEarlier) ?? -1;
    if (index >= 0)
      return updateRunTurn(run, (turn) => ({ ...turn, blocks: turn.blocks.with(index, notice) }));
    takeDeferred((entry) => isEarlier(entry.block));
    deferred.push({ run, block: notice });
    flushDeferredBlocks(run.conversationId);
  });
}

function insertAfterAgentBlocks(runId: string, block: Block): void {
  const run = findRun(runId);
  if (!run) return;
  updateRunTurn(run, (turn) => {
    const position = turn.blocks.findIndex(
      (other) => other.kind !== "agent_notice" && other.kind !== "agent_done",
    );
    return { ...turn, blocks: turn.blocks.toSpliced(position < 0 ? turn.blocks.length : position, 0, block) };
  });
}

/** Opens the turn of a follow-up run with the result that it reports on. */
export function recordAgentHandoffCard(runId: string, details: Omit<AgentNoticeBlock, "kind">): void {
  insertAfterAgentBlocks(runId, { kind: "agent_notice", ...details });
}

export function recordAgentCompleted(runId: string, details: Omit<AgentDoneBlock, "kind">): void {
  insertAfterAgentBlocks(runId, { kind: "agent_done", ...details });
}
