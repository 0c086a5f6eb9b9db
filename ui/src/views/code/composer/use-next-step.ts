import { useEffect } from "react";
import { create } from "zustand";
import { setHint, setLatest, useHints } from "@/lib/composer/hints";
import { modelHint } from "@/lib/composer/model-hint";
import { type Exchange, HINT_MESSAGES, invitesHint, localHint } from "@/lib/composer/next-step";
import { nextCardOf } from "@/lib/session/reply/display-text";
import { replyText, turnText } from "@/lib/session/reply/reply-text";
import {
  selectLatestRun,
  selectLivePlan,
  selectTranscript,
  sessionStore,
  useSessionParts,
} from "@/lib/session";

/** Runs that ended before the window was opened had their chance to offer a next step. */
const SESSION_START = Date.now();
/** The runs whose end has been looked at for a next step. */
const considered = new Set<string>();

/** The turns whose next-step card was dismissed, kept while the view comes and goes. */
const useDismissedCards = create<Record<string, true>>(() => ({}));

/** Read from the newest turn back, as far as the newest messages and the user's last request reach. */
function exchangeOf(conversationId: string): Exchange {
  const state = sessionStore.getState();
  const turns = selectTranscript(state, conversationId);
  const messages: Exchange["messages"] = [];
  let request: string | undefined;
  for (let index = turns.length - 1; index >= 0; index--) {
    const turn = turns[index]!;
    const content = turn.hidden ? "" : turnText(turn);
    if (!content) continue;
    if (messages.length < HINT_MESSAGES) messages.unshift({ role: turn.sender, content });
    if (turn.sender === "user") request ??= content;
    if (request !== undefined && messages.length === HINT_MESSAGES) break;
  }
  const last = messages.at(-1);
  return {
    messages,
    reply: last?.role === "assistant" ? last.content : "",
    request: request ?? "",
    plan: selectLivePlan(state, conversationId),
  };
}

/** What is offered after a reply: its next-step card, or else a hint for the empty box. */
export function useNextStep(conversationId: string, boxIsEmpty: boolean) {
  const { run, reply } = useSessionParts((state) => {
    const latest = selectLatestRun(state, conversationId);
    const status = latest?.status;
    const last = status === "running" ? undefined : selectTranscript(state, conversationId).at(-1);
    const ended = status === "completed" && (latest?.endedAt ?? 0) >= SESSION_START;
    return { run: ended ? latest?.id : undefined, reply: last?.sender === "assistant" ? last : undefined };
  });
  const turnId = reply?.id;
  const hint = useHints((hints) => turnId && hints[turnId]);
  const cardDismissed = useDismissedCards((dismissed) => turnId !== undefined && dismissed[turnId] === true);

  useEffect(() => {
    // A run that ended while its conversation was out of sight is looked at when the conversation is shown.
    const justCompleted = run !== undefined && !considered.has(run);
    if (run) considered.add(run);
    const exchange = justCompleted && boxIsEmpty && exchangeOf(conversationId);
    if (!turnId || !exchange || !invitesHint(exchange)) return;
    const guess = localHint(exchange);
    if (guess) setHint(turnId, guess);
    const asking = new AbortController();
    void modelHint(exchange, asking.signal).then(
      (better) =>
        better && !asking.signal.aborted && useHints.getState()[turnId] !== "" && setHint(turnId, better),
    );
    return () => asking.abort();
  }, [conversationId, run, turnId, boxIsEmpty]);

  return {
    hint: hint || undefined,
    dismissHint: () => turnId && setHint(turnId, ""),
    card: reply && !cardDismissed ? nextCardOf(replyText(reply)) : undefined,
    dismissCard: () => turnId && setLatest(useDismissedCards, turnId, true),
  };
}
