import { useEffect, useState } from "react";
import { describeThrown } from "@/lib/errors";
import { ipcClient, type SearchOptions, type WorkspaceSearchResult } from "@/lib/ipc";
import { useViewState } from "@/lib/workspace/view-state";

const TYPING_PAUSE_MS = 250;

const NO_SEARCH: Required<SearchOptions> = {
  query: "",
  caseSensitive: false,
  wholeWord: false,
  regex: false,
  include: "",
  exclude: "",
};

/** A conversation's search, which runs when typing pauses. A result stays until the next one replaces it. */
export function useSearch(scope: string) {
  const [options, setOptions] = useViewState(`search.options.${scope}`, NO_SEARCH);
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

  return {
    options,
    result,
    error,
    change: (change: Partial<SearchOptions>) => setOptions({ ...options, ...change }),
    searchAgain: () => setRound(round + 1),
  };
}
