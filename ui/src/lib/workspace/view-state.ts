// What views remember while they are closed: filters, drafts, folds. It lasts as long as the project is open.
import { useCallback, useState } from "react";
import { create } from "zustand";
import { onProjectChange } from "@/lib/platform/project/store";

const useCache = create<Record<string, unknown>>(() => ({}));

onProjectChange(() => useCache.setState({}, true));

export const readViewState = <T>(key: string) => useCache.getState()[key] as T | undefined;
export const writeViewState = (key: string, value: unknown) => useCache.setState({ [key]: value });

export function useViewState<T>(key: string, initial: T): [T, (value: T) => void] {
  const [fallback] = useState(initial);
  const value = useCache((cache) => cache[key] as T | undefined);
  return [value ?? fallback, useCallback((next) => writeViewState(key, next), [key])];
}
