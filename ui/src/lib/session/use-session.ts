import { useRef, useSyncExternalStore } from "react";
import { getPublishedState, subscribe } from "./state";
import type { SessionState } from "./types";

export function sameItems<T>(a: readonly T[], b: readonly T[]): boolean {
  return a.length === b.length && a.every((item, index) => Object.is(item, b[index]));
}

/** Draws the view again only when what it selects has changed, as `same` judges. */
export function useSessionSelector<T>(
  select: (state: SessionState) => T,
  same: (a: T, b: T) => boolean = Object.is,
): T {
  const last = useRef<{ state: SessionState; select: typeof select; value: T }>(undefined);
  return useSyncExternalStore(subscribe, () => {
    const state = getPublishedState();
    if (last.current?.state === state && last.current.select === select) return last.current.value;
    const selected = select(state);
    const value = last.current && same(last.current.value, selected) ? last.current.value : selected;
    last.current = { state, select, value };
    return value;
  });
}

/** For a selector that builds a new record each time: its fields are compared one by one. */
export function useSessionParts<T extends object>(select: (state: SessionState) => T): T {
  return useSessionSelector(select, (a, b) => sameItems(Object.values(a), Object.values(b)));
}

/** For a selector that builds small plain data each time: it is compared by content. */
export function useSessionData<T>(select: (state: SessionState) => T): T {
  return useSessionSelector(select, (a, b) => JSON.stringify(a) === JSON.stringify(b));
}
