// Whether the user kept or undid each of the agent's edits, by activity key.
import { create } from "zustand";
import { asRecord } from "@/lib/base/json";
import { readStoredJson, writeStoredJson } from "@/lib/base/storage";

export type Review = "kept" | "undone";

const STORAGE_KEY = "zuvo.editReview";
const MAX_STORED = 1000;

export const useEditReview = create(() => asRecord(readStoredJson(STORAGE_KEY)) as Record<string, Review>);

export function setReview(activityKey: string, review: Review): void {
  useEditReview.setState({ [activityKey]: review });
  writeStoredJson(
    STORAGE_KEY,
    Object.fromEntries(Object.entries(useEditReview.getState()).slice(-MAX_STORED)),
  );
}
