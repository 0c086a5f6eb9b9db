import { useEffect, useRef } from "react";
import { relativeTime } from "@/lib/session/conversations";
import type { SearchItem } from "@/lib/session/conversations/search";
import { Icon } from "@/views/ui";

interface SearchResultProps {
  id: string;
  item: SearchItem;
  marked: number[];
  highlighted: boolean;
  onHighlight(): void;
  onOpen(): void;
}

/** The title in stretches that either all matched or all did not. */
function stretchesOf(title: string, marked: number[]): { text: string; matched: boolean }[] {
  const stretches: { text: string; matched: boolean }[] = [];
  title.split("").forEach((character, at) => {
    const last = stretches.at(-1);
    const matched = marked.includes(at);
    if (last?.matched === matched) last.text += character;
    else stretches.push({ text: character, matched });
  });
  return stretches;
}

export function SearchResult({ id, item, marked, highlighted, onHighlight, onOpen }: SearchResultProps) {
  const row = useRef<HTMLDivElement>(null);
  useEffect(() => {
    if (highlighted) row.current?.scrollIntoView({ block: "nearest" });
  }, [highlighted]);

  return (
    <div
      ref={row}
      id={id}
      role="option"
      className="search-result"
      aria-selected={highlighted}
      onMouseMove={onHighlight}
      onClick={onOpen}
    >
      <Icon name={item.kind} />
      <span className="truncate">
        {stretchesOf(item.title, marked).map(({ text, matched }, at) =>
          matched ? <mark key={at}>{text}</mark> : text,
        )}
      </span>
      <small className="truncate">{item.projectName ?? relativeTime(item.updatedAt)}</small>
      <span className="search-enter" aria-hidden>
        {highlighted && "↵"}
      </span>
    </div>
  );
}
