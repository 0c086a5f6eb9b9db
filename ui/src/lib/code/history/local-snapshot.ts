/** The whole session as one text in local storage: the way of older installations, and of a failing database. */
import { isRecord } from "@/lib/base/json";
import { readStored, ruleOf, type SessionState, stateOf } from "@/lib/session";
import { readStoredJson, writeStored } from "@/lib/base/storage";
import { jsonWithinBudget, SIZE_BUDGET } from "./size-budget";

const KEY = "zuvo_session_state_v1";

export function readSnapshot(): SessionState | undefined {
  const stored = readStoredJson(KEY);
  if (!isRecord(stored)) return undefined;
  return stateOf((field) => readStored(field, stored[field]));
}

/** A storage that refuses the snapshot is offered one a third of the size. */
export function writeSnapshot(state: SessionState): void {
  const kept = stateOf((field) => {
    const rule = ruleOf(field);
    return rule.stored === "never" ? rule.empty : state[field];
  });
  if (!writeStored(KEY, jsonWithinBudget(kept)))
    writeStored(KEY, jsonWithinBudget(kept, Math.floor(SIZE_BUDGET / 3)));
}

export function removeSnapshot(): void {
  writeStored(KEY, undefined);
}
