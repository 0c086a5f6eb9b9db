import { useEffect, useEffectEvent, useState } from "react";

export type Loaded<T> = { value?: T; error?: unknown };

/** Runs `load` at first and whenever `revision` changes. The last outcome stays until the next replaces it. */
export function useLoaded<T>(load: () => Promise<T>, revision?: unknown): Loaded<T> {
  const [loaded, setLoaded] = useState<Loaded<T>>({});
  const start = useEffectEvent(load);
  useEffect(() => {
    let isLatest = true;
    start().then(
      (value) => isLatest && setLoaded({ value }),
      (error: unknown) => isLatest && setLoaded({ error }),
    );
    return () => void (isLatest = false);
  }, [revision]);
  return loaded;
}

/** Counts the times that the window got the focus, after which anything on disk may have changed. */
export function useFocusCount(): number {
  const [count, setCount] = useState(0);
  useEffect(() => {
    const onFocus = () => setCount((before) => before + 1);
    window.addEventListener("focus", onFocus);
    return () => window.removeEventListener("focus", onFocus);
  }, []);
  return count;
}
