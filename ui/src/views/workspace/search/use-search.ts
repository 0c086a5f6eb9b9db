import { useCallback, useEffect, useMemo, useState } from "react";
import { describeThrown } from "@/lib/platform/errors";
import { ipcClient, type SearchOptions, type WorkspaceSearchResult } from "@/lib/platform/ipc";
import { useViewState, writeViewState } from "@/lib/workspace/view-state";

const TYPING_PAUSE_MS = 250;

/** The view-state key of each option, followed by the scope. */
const KEYS = {
  query: "search.query.",
  caseSensitive: "search.case.",
  wholeWord: "search.word.",
  regex: "search.regex.",
  include: "search.include.",
  exclude: "search.exclude.",
} as const;

/** A conversation's search, which runs when typing pauses. A result stays until the next one replaces it. */
export function useSearch(scope: string) {
  const [query] = useViewState(KEYS.query + scope, "");
  const [caseSensitive] = useViewState(KEYS.caseSensitive + scope, false);
  const [wholeWord] = useViewState(KEYS.wholeWord + scope, false);
  const [regex] = useViewState(KEYS.regex + scope, false);
  const [include] = useViewState(KEYS.include + scope, "");
  const [exclude] = useViewState(KEYS.exclude + scope, "");
  const options = useMemo(
    () => ({ query, caseSensitive, wholeWord, regex, include, exclude }),
    [query, caseSensitive, wholeWord, regex, include, exclude],
  );
  const [result, setResult] = useViewState<WorkspaceSearchResult | undefined>(
    `search.result.${scope}`,
    undefined,
  );
  const [error, setError] = useState<string>();
  const [round, setRound] = useState(0);

  useEffect(() => {
    setError(undefined);
    if (!options.query) return setResult(undefined);
    let isLatest = true;
    const timer = setTimeout(async () => {
      try {
        const found = await ipcClient.workspace.search(options);
        if (isLatest) setResult(found);
      } catch (thrown) {
        if (!isLatest) return;
        setResult(undefined);
        setError(describeThrown(thrown, "The search failed."));
      }
    }, TYPING_PAUSE_MS);
    return () => {
      isLatest = false;
      clearTimeout(timer);
    };
  }, [options, round, setResult]);

  const change = useCallback(
    (change: Partial<SearchOptions>) => {
      for (const [option, value] of Object.entries(change))
        writeViewState(KEYS[option as keyof SearchOptions] + scope, value);
    },
    [scope],
  );

  return {
    options,
    result,
    error,
    change,
    searchAgain: () => setRound(round + 1),
  };
}
