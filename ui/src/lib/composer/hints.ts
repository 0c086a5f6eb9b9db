// The hint that the empty composer offers after a reply, kept by the reply's turn.
import { create, type StoreApi } from "zustand";
import { selectTranscript, sessionStore } from "@/lib/session";
import { withLatest } from "./next-step";

const MAX_HINTS = 100;

/** By turn. An empty hint is one that was used or dismissed. */
export const useHints = create<Record<string, string>>(() => ({}));

export function setLatest<T>(store: StoreApi<Record<string, T>>, turnId: string, value: T): void {
  store.setState((entries) => withLatest(entries, turnId, value, MAX_HINTS), true);
}

export const setHint = (turnId: string, hint: string) => setLatest(useHints, turnId, hint);

/** Whatever the user sends next, by the composer or from a turn, the hint of the reply before it is spent. */
export function dismissHint(conversationId: string): void {
  const last = selectTranscript(sessionStore.getState(), conversationId).at(-1);
  if (last?.sender === "assistant" && useHints.getState()[last.id]) setHint(last.id, "");
}
