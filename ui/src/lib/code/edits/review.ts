// Whether the user kept or undid each of the agent's edits, by activity key.
import { create } from "zustand";
import { asRecord } from "@/lib/base/json";
import { readStoredJson, writeStoredJson } from "@/lib/base/storage";

export type Review = "kept" | "undone";

const STORAGE_KEY = "zuvo.editReview";
const MAX_STORED = 1000;

export const useEditReview = create(() => asRecord(readStoredJson(STORAGE_KEY)) as Record<string, Review>);

/**
 * Only the newest reviews are stored, so that the stored record does not grow without end; in memory every
 * review of this session stays, or its oldest edits would offer Undo and Keep again.
 */
export function setReview(activityKey: string, review: Review): void {
  const { [activityKey]: _, ...others } = useEditReview.getState();
  const reviews = { ...others, [activityKey]: review };
  useEditReview.setState(reviews, true);
  writeStoredJson(STORAGE_KEY, Object.fromEntries(Object.entries(reviews).slice(-MAX_STORED)));
}
