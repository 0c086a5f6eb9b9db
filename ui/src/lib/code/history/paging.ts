/** Moves the old turns of a long transcript into pages, and folds them back. All pure. */
import { planOf } from "@/lib/session/reply/plan";
import type { ArchivePage, PageSummary, SessionState, Turn } from "@/lib/session";
import { joinWork, withoutWork, withTranscript, workOf } from "./slices";

const PAGING_THRESHOLD = 90;
const PAGE_TURNS = 30;
const KEPT_TURNS = 60;

const blocksOf = (turns: Turn[]) => turns.flatMap((turn) => turn.blocks);

function summarize(turns: Turn[]): PageSummary {
  const compactions = blocksOf(turns)
    .filter((block) => block.kind === "compact")
    .filter((block) => block.applied);
  return {
    turnIds: turns.map((turn) => turn.id),
    visible: turns.filter((turn) => !turn.hidden).length,
    plans: turns.filter((turn) => planOf(turn)).length,
    compactIds: compactions.map((block) => block.id),
    summary: compactions.at(-1)?.summary,
  };
}

/** How many pages can leave: never the newest turns, nor any from where a run is still writing. */
function pagesDue({ runs }: SessionState, turns: Turn[]): number {
  if (turns.length <= PAGING_THRESHOLD) return 0;
  const running = new Set(runs.filter((run) => run.status === "running").map((run) => run.id));
  const firstLive = turns.findIndex((turn) => turn.runId && running.has(turn.runId));
  return Math.floor(
    Math.min(turns.length - KEPT_TURNS, firstLive < 0 ? turns.length : firstLive) / PAGE_TURNS,
  );
}

function takePage(state: SessionState, conversationId: string): [SessionState, ArchivePage] {
  const transcript = state.transcripts[conversationId] ?? [];
  const [turns, remaining] = [transcript.slice(0, PAGE_TURNS), transcript.slice(PAGE_TURNS)];
  const answers = (among: Turn[], runId: string) => among.some((turn) => turn.runId === runId);
  const runs = state.runs.filter(({ id }) => answers(turns, id) && !answers(remaining, id));
  const work = workOf(
    state,
    runs,
    blocksOf(turns).flatMap((block) => (block.kind === "tool" ? block.toolCallId : [])),
  );

  const earlier = state.archives[conversationId]?.pages ?? [];
  const rest = withTranscript({ ...state, ...withoutWork(state, work) }, conversationId, remaining, {
    pages: [...earlier, summarize(turns)],
  });
  return [rest, { conversationId, index: earlier.length, turns, ...work }];
}

export function pageOut(
  before: SessionState,
  conversationId: string,
): { state: SessionState; pages: ArchivePage[] } {
  let state = before;
  const pages = Array.from({ length: pagesDue(state, state.transcripts[conversationId] ?? []) }, () => {
    const [rest, page] = takePage(state, conversationId);
    state = rest;
    return page;
  });
  return { state, pages };
}

/** `pages` are the last ones of the conversation's archive, in order. */
export function foldBack(state: SessionState, conversationId: string, pages: ArchivePage[]): SessionState {
  const turns = [...pages.flatMap((page) => page.turns), ...(state.transcripts[conversationId] ?? [])];
  const staying = state.archives[conversationId]?.pages.slice(0, pages[0]?.index) ?? [];
  return withTranscript({ ...state, ...pages.reduce(joinWork, state) }, conversationId, turns, {
    pages: staying,
  });
}
