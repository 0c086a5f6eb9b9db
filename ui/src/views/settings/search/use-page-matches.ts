import { useEffect, useState } from "react";
import { findMatches, highlightMatches, revealSetting } from "./highlight";

const MIN_QUERY_LENGTH = 2;
const NONE: Range[] = [];

/** Follows the query's occurrences in the open page. `snippet` is a new object for each click on one. */
export function usePageMatches(
  page: HTMLElement | null,
  query: string,
  snippet: { text: string } | undefined,
) {
  const [found, setRanges] = useState<Range[]>([]);
  // A query too short to look for has no matches at once, not after the next frame: the dialog keeps its
  // page while closed, and opens again with an empty query.
  const ranges = query.length >= MIN_QUERY_LENGTH ? found : NONE;
  const [steps, setSteps] = useState(0);
  const position = ranges.length > 0 ? ((steps % ranges.length) + ranges.length) % ranges.length : 0;

  useEffect(() => {
    // A page that has gone takes its matches with it.
    if (!page) {
      setRanges([]);
      return;
    }
    const scan = () => {
      const found = query.length >= MIN_QUERY_LENGTH ? findMatches(page, query) : [];
      setRanges(found);
      return found;
    };
    // The snippet's row may come later, with what the page loads.
    let unrevealed = snippet?.text;
    const revealSnippet = () => {
      const isRevealed = unrevealed !== undefined && revealSetting(page, unrevealed);
      if (isRevealed) unrevealed = undefined;
      return isRevealed;
    };
    const frame = requestAnimationFrame(() => {
      setSteps(0);
      const [first] = scan();
      if (!revealSnippet()) scrollTo(first);
    });
    // Most pages fill in after their first drawing.
    const observer = new MutationObserver(() => {
      scan();
      revealSnippet();
    });
    if (query) observer.observe(page, { childList: true, characterData: true, subtree: true });
    return () => {
      cancelAnimationFrame(frame);
      observer.disconnect();
    };
  }, [page, query, snippet]);

  useEffect(() => highlightMatches(ranges, ranges[position]), [ranges, position]);

  function step(by: 1 | -1): void {
    setSteps(position + by);
    scrollTo(ranges.at((position + by) % ranges.length));
  }

  return { position, total: ranges.length, step };
}

function scrollTo(range: Range | undefined): void {
  range?.startContainer.parentElement?.scrollIntoView({ block: "center" });
}
