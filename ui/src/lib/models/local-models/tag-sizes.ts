// The sizes of a model's tags, asked for only when its card has stayed in sight for a moment.
import { useEffect } from "react";
import { create } from "zustand";
import { fetchTagSizes, type TagSize } from "./catalogue";

const DELAY_MS = 200;
const MAX_REQUESTS = 4;

const useSizes = create<Record<string, TagSize[] | undefined>>(() => ({}));
const waiting = new Set<string>();
const running = new Set<string>();

function startWaiting(): void {
  for (const slug of waiting) {
    if (running.size >= MAX_REQUESTS) return;
    waiting.delete(slug);
    if (running.has(slug) || useSizes.getState()[slug]) continue;
    running.add(slug);
    void fetchTagSizes(slug)
      .catch(() => [])
      .then((sizes) => {
        running.delete(slug);
        useSizes.setState({ [slug]: sizes });
        startWaiting();
      });
  }
}

/** Answers nothing while the sizes load. */
export function useModelTagSizes(slug: string): TagSize[] | undefined {
  useEffect(() => {
    const timer = setTimeout(() => {
      waiting.add(slug);
      startWaiting();
    }, DELAY_MS);
    return () => {
      clearTimeout(timer);
      waiting.delete(slug);
    };
  }, [slug]);
  return useSizes((sizes) => sizes[slug]);
}
