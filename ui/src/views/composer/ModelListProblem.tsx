import { useModelAvailability } from "@/lib/models/availability";
import { RuntimeProblemNotice } from "@/views/composer/RuntimeProblemNotice";
import type { ModelAudience, ModelList } from "./use-model-list";

const NONE_SUITS = {
  chat: "None of your installed models are for chat (embedding-only models are hidden). Pick a chat or coder model in Settings.",
  coding: "None of your installed models support coding (tools). Download a coder model in Settings.",
};

/** Why the picker's list is empty or out of date, when it is. */
export function ModelListProblem({ list, audience }: { list: ModelList; audience: ModelAudience }) {
  const availability = useModelAvailability();
  if (list.loading) return <p role="status">Loading models…</p>;
  if (list.local && availability.status === "runtime-unavailable")
    return <RuntimeProblemNotice health={availability.health} compact />;
  if (list.error && list.hasAny)
    return (
      <p>
        <button type="button" onClick={list.reload}>
          Could not refresh the list ({list.error}). Tap to retry.
        </button>
      </p>
    );
  if (list.error) return <p role="alert">{list.error}</p>;
  return (
    list.local &&
    list.models.length === 0 &&
    (list.hasAny ? (
      <p>{NONE_SUITS[audience]}</p>
    ) : (
      <RuntimeProblemNotice health={{ status: "no-models" }} compact />
    ))
  );
}
