// Whether the user kept or undid each of the agent's edits, by activity key.
import { create } from "zustand";
import { asRecord } from "@/lib/base/json";
import { readStoredJson, writeStoredJson } from "@/lib/base/storage";

export type Review = "kept" | "undone";

const STORAGE_KEY = "zuvo.editReview";
const MAX_STORED = 1000;

export const useEditReview = create(() => asRecord(readStoredJson(STORAGE_KEY)) as Record<string, Review>);

/** Only the newest reviews are kept, in memory as in storage, so that a long session does not grow them. */
export function setReview(activityKey: string, review: Review): void {
  const { [activityKey]: _, ...others } = useEditReview.getState();
  const kept = Object.fromEntries([...Object.entries(others), [activityKey, review]].slice(-MAX_STORED));
  useEditReview.setState(kept, true);
  writeStoredJson(STORAGE_KEY, kept);
}
