// A stored reply reads "interrupted" from its start until its end, so it may still be written elsewhere.
import { INTERRUPTED_REPLY, isOpenChat, reloadMessages } from "@/lib/chat/store";
import { type ChatMessage, fetchMessages } from "@/lib/platform/cloud";
import { readLiveText } from "./live-turn";
import { isBusy, usePane } from "./state";

const INTERRUPTED_TEXTS = [INTERRUPTED_REPLY, "উত্তরটি শেষ হওয়ার আগেই বন্ধ হয়ে গেছে। আবার চেষ্টা করুন।"];
const RECENT_MS = 600_000;
const FINDING = { attempts: 6, pauseMs: 500 };
const WATCHING = { misses: 3, pauseMs: 1500 };
const COLLECTING = { attempts: 5, pauseMs: 1000 };

const handled = new Set<string>();

const pause = (milliseconds: number) => new Promise((resume) => setTimeout(resume, milliseconds));
const isInterrupted = (message?: ChatMessage) =>
  INTERRUPTED_TEXTS.includes(message?.turnError?.message ?? "");

async function findLiveText(chatId: string, attempts: number): Promise<string | undefined> {
  const text = await readLiveText(chatId);
  if (text !== undefined || attempts <= 1 || !isOpenChat(chatId)) return text;
  await pause(FINDING.pauseMs);
  return findLiveText(chatId, attempts - 1);
}

async function watch(chatId: string, signal: AbortSignal, show: (text: string) => void): Promise<void> {
  let misses = 0;
  while (misses < WATCHING.misses && !signal.aborted) {
    await pause(WATCHING.pauseMs);
    const text = await readLiveText(chatId);
    misses = text === undefined ? misses + 1 : 0;
    if (text !== undefined && !signal.aborted) show(text);
  }
}

async function collectFinishedReply(chatId: string, replyId: number, signal: AbortSignal): Promise<void> {
  for (let attempt = 0; attempt < COLLECTING.attempts && !signal.aborted; attempt++) {
    const stored = await fetchMessages(chatId).catch(() => undefined);
    if (stored && !isInterrupted(stored.messages.find(({ id }) => id === replyId)))
      return reloadMessages(chatId);
    await pause(COLLECTING.pauseMs);
  }
}

/** Looks for the writer of an interrupted reply, once, and shows its text until it has finished. */
export async function followIfInterrupted(chatId: string, reply: ChatMessage): Promise<void> {
  const occurredAt = reply.turnError?.occurredAt ?? 0;
  const key = `${chatId}/${reply.id}/${occurredAt}`;
  if (!isInterrupted(reply) || handled.has(key) || isBusy(usePane.getState())) return;
  handled.add(key);

  const firstText = await findLiveText(chatId, Date.now() - occurredAt < RECENT_MS ? FINDING.attempts : 1);
  if (firstText === undefined || !isOpenChat(chatId) || isBusy(usePane.getState())) return;
  const controller = new AbortController();
  const { signal } = controller;
  // Left in the middle, the reply is worth following again on return.
  signal.addEventListener("abort", () => handled.delete(key));
  const show = (text: string) => usePane.setState({ followed: { controller, replyId: reply.id, text } });
  show(firstText);
  await watch(chatId, signal, show);
  await collectFinishedReply(chatId, reply.id, signal);
  if (!signal.aborted) usePane.setState({ followed: undefined });
}
