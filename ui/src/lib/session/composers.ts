// What each conversation's composer holds: its draft, model, mode and options.
import { getState, setEntry, setState } from "./state";
import type { ComposerModel, ComposerRecord } from "./types";

export type ComposerChange = Partial<Omit<ComposerRecord, "updatedAt">>;

let lastStamp = 0;

export const composerFor = (conversationId: string): ComposerRecord | undefined =>
  getState().composers[conversationId];

export function updateComposer(conversationId: string, change: ComposerChange): void {
  const old = composerFor(conversationId);
  const changed = (Object.keys(change) as (keyof ComposerChange)[]).filter(
    (key) => JSON.stringify(change[key]) !== JSON.stringify(old?.[key]),
  );
  if (changed.length === 0) return;
  lastStamp = Math.max(Date.now(), lastStamp + 1);
  const isTyping = old && change.draft && changed.every((key) => key === "draft");
  setEntry(
    "composers",
    conversationId,
    { ...old, ...change, updatedAt: lastStamp },
    isTyping ? "when-quiet" : "now",
  );
}

export function lastUsedModel(): ComposerModel | undefined {
  return Object.values(getState().composers)
    .sort((a, b) => b.updatedAt - a.updatedAt)
    .find((composer) => composer.model)?.model;
}

export function clearComposerModelOverrides(): void {
  const entries = Object.entries(getState().composers);
  setState({ composers: Object.fromEntries(entries.map(([id, { model, ...rest }]) => [id, rest])) });
}

export function forgetComposer(conversationId: string): void {
  setEntry("composers", conversationId, undefined);
}
