/** Writes the open chat's messages to the service, a moment after they stop changing. */
import { type ChatMessage, type ChatSummary, isSignedIn, syncMessages } from "@/lib/platform/cloud";
import { settingsStore } from "@/lib/settings";
import { patchChat, useChats } from "./state";

const WRITE_DELAY_MS = 400;
const QUEUE_WAIT_MS = 15_000;

interface PendingWrite {
  conversationId: string;
  messages: ChatMessage[];
  fromSortOrder: number;
  title: string | undefined;
  timer: ReturnType<typeof setTimeout>;
}

let pending: PendingWrite | undefined;
const queueTails = new Map<string, Promise<unknown>>();

/** The version of each chat that the messages in memory are based on. */
export const editVersions = new Map<string, number>();

export const keepsHistory = () => isSignedIn() && settingsStore.get().app.saveHistory;
export const hasPendingWrite = () => pending !== undefined;

function afterAtMost(milliseconds: number, work: Promise<unknown> | undefined): Promise<void> {
  return new Promise((resume) => {
    const timer = setTimeout(resume, milliseconds);
    void Promise.allSettled([work]).then(() => {
      clearTimeout(timer);
      resume();
    });
  });
}

/** Requests for one chat take turns, but one that hangs holds the next up only for a while. */
export function inChatQueue<Answer>(id: string, request: () => Promise<Answer>): Promise<Answer> {
  const answer = afterAtMost(QUEUE_WAIT_MS, queueTails.get(id)).then(request);
  queueTails.set(id, answer);
  return answer;
}

export function takeWriteAnswer(id: string, { editVersion, title }: ChatSummary): void {
  editVersions.set(id, editVersion);
  patchChat(id, title.trim() ? { editVersion, title } : { editVersion });
}

export function flushPendingWrite(): void {
  if (!pending) return;
  const { conversationId: id, messages, timer, ...options } = pending;
  clearTimeout(timer);
  pending = undefined;
  inChatQueue(id, async () => {
    // Read only now: the write before this one has raised the version since this one was planned.
    const ifEditVersion = editVersions.get(id);
    takeWriteAnswer(id, await syncMessages(id, messages, { ...options, ifEditVersion }));
  }).catch(() => {});
}

/** Sends the write that waits for the open chat to settle at once, and settles when every chat's writes have. */
export async function finishWrites(): Promise<void> {
  flushPendingWrite();
  await Promise.allSettled(queueTails.values());
}

export function dropPendingWrite(): void {
  clearTimeout(pending?.timer);
  pending = undefined;
}

export function scheduleWrite(messages: ChatMessage[], title = pending?.title): void {
  const { active, synced, hasOlder } = useChats.getState();
  if (!active || !synced || !keepsHistory()) return;
  dropPendingWrite();
  const fromSortOrder = hasOlder ? Math.max(0, (messages[0]?.id ?? 1) - 1) : 0;
  pending = {
    conversationId: active.id,
    messages,
    fromSortOrder,
    title,
    timer: setTimeout(flushPendingWrite, WRITE_DELAY_MS),
  };
}
