// Messages that wait for a conversation's run to end.
import { create } from "zustand";
import type { Attachment } from "@/lib/composer/attachments/kinds";
import { asList, asRecord } from "@/lib/base/json";
import { clamp } from "@/lib/base/numbers";
import { readStoredJson, writeStored } from "@/lib/base/storage";

export interface QueuedMessage {
  id: string;
  text: string;
  /** `data` is gone when storage had no room for it. */
  files?: { names: string[]; data?: Attachment[] };
}

export interface MessageQueue {
  items: QueuedMessage[];
  paused: boolean;
}

const STORAGE_KEY = "zuvo.message-queues";

export function loadQueues(): Record<string, MessageQueue> {
  const isMessage = (item: unknown): item is QueuedMessage =>
    typeof asRecord(item).id === "string" && typeof asRecord(item).text === "string";
  const stored = Object.entries(asRecord(readStoredJson(STORAGE_KEY)));
  return Object.fromEntries(
    stored.map(([id, items]) => [id, { items: asList(items).filter(isMessage), paused: true }]),
  );
}

export const useMessageQueues = create(loadQueues);

const sending = new Set<string>();
let counter = 0;

const queueOf = (conversationId: string): MessageQueue =>
  useMessageQueues.getState()[conversationId] ?? { items: [], paused: false };

function change(conversationId: string, patch: Partial<MessageQueue>): void {
  const all = { ...useMessageQueues.getState(), [conversationId]: { ...queueOf(conversationId), ...patch } };
  const filled = Object.entries(all).filter(([, queue]) => queue.items.length > 0);
  useMessageQueues.setState(Object.fromEntries(filled), true);
  if (!patch.items) return;

  const stored = Object.fromEntries(filled.map(([id, queue]) => [id, queue.items]));
  if (!writeStored(STORAGE_KEY, filled.length > 0 ? JSON.stringify(stored) : undefined))
    writeStored(
      STORAGE_KEY,
      JSON.stringify(stored, (key, value) => (key === "data" ? undefined : value)),
    );
}

export const hasLostFiles = (item: QueuedMessage) => item.files !== undefined && !item.files.data;

/**
 * Nothing goes out of the queue on its own until the user sends its next message: it was paused, or `blocked` (the
 * conversation needs the user first), or its next message lost its files.
 */
export const waitsForUser = (queue: MessageQueue, blocked: boolean): boolean =>
  queue.paused || blocked || queue.items.slice(0, 1).some(hasLostFiles);

export const messageQueue = {
  /**
   * A message written while others are about to go out goes behind them, so that the model reads them in the order
   * written. A queue that waits for the user keeps its own, and lets a new message pass.
   */
  holds(conversationId: string, blocked: boolean): boolean {
    const queue = useMessageQueues.getState()[conversationId];
    return queue !== undefined && !waitsForUser(queue, blocked);
  },

  add(conversationId: string, text: string, data: Attachment[] = []): void {
    if (!text.trim() && data.length === 0) return;
    const files = data.length > 0 ? { names: data.map((file) => file.name), data } : undefined;
    const item = { id: `q${Date.now().toString(36)}-${++counter}`, text: text.trim(), files };
    change(conversationId, { items: [...queueOf(conversationId).items, item] });
  },

  edit(conversationId: string, id: string, text: string): void {
    const edited = queueOf(conversationId).items.map((item) =>
      item.id === id ? { ...item, text: text.trim() } : item,
    );
    change(conversationId, { items: edited.filter((item) => item.text || item.files) });
  },

  remove(conversationId: string, id: string): void {
    change(conversationId, { items: queueOf(conversationId).items.filter((item) => item.id !== id) });
  },

  move(conversationId: string, id: string, index: number): void {
    const { items } = queueOf(conversationId);
    const item = items.find((other) => other.id === id);
    if (!item || items[index] === item) return;
    change(conversationId, {
      items: items.filter((other) => other !== item).toSpliced(clamp(index, 0, items.length - 1), 0, item),
    });
  },

  clear: (conversationId: string) => change(conversationId, { items: [] }),

  pause: (conversationId: string) => change(conversationId, { paused: true }),

  /** `send` answers whether the message went out. One that did not returns to the front, and the queue pauses. */
  async sendNext(
    conversationId: string,
    send: (text: string, files: Attachment[]) => Promise<boolean>,
  ): Promise<void> {
    const [item, ...rest] = queueOf(conversationId).items;
    if (!item || hasLostFiles(item) || sending.has(conversationId)) return;
    sending.add(conversationId);
    change(conversationId, { items: rest, paused: false });
    const sent = await send(item.text, item.files?.data ?? []).finally(() => sending.delete(conversationId));
    if (!sent) change(conversationId, { items: [item, ...queueOf(conversationId).items], paused: true });
  },
};
