import { useCallback, useEffect, useEffectEvent, useState } from "react";
import { failureText as userText } from "@/lib/platform/errors";

export interface Async<Data> {
  /** Stays through later loads and their failures. */
  data: Data | undefined;
  error: string | undefined;
  loading: boolean;
  reload(): void;
  set(change: (current: Data | undefined) => Data | undefined): void;
}

/** Runs `load` at first, on `reload` and whenever `key` changes. Only the newest answer counts. */
export function useAsync<Data>(
  load: () => Promise<Data>,
  key?: string | number | boolean,
  failureText = "Could not load this.",
): Async<Data> {
  const [round, setRound] = useState(0);
  const [outcome, setOutcome] = useState<{ request?: string; data?: Data; error?: string }>({});
  const request = `${round} ${key}`;
  const start = useEffectEvent(load);

  useEffect(() => {
    let isNewest = true;
    start().then(
      (data) => isNewest && setOutcome({ request, data }),
      (thrown: unknown) =>
        isNewest && setOutcome(({ data }) => ({ request, data, error: userText(thrown, failureText) })),
    );
    return () => void (isNewest = false);
  }, [request, failureText]);

  return {
    data: outcome.data,
    error: outcome.error,
    loading: outcome.request !== request,
    reload: useCallback(() => setRound((before) => before + 1), []),
    set: (change) => setOutcome((before) => ({ ...before, data: change(before.data) })),
  };
}
