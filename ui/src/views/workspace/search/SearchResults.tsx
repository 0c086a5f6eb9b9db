import { useMemo } from "react";
import type { SearchFileMatches, SearchMatch } from "@/lib/platform/ipc";
import { navigation, useNavigation } from "@/lib/platform/navigation";
import { splitAtCodePoints } from "@/lib/workspace/text-ranges";
import { Icon } from "@/views/ui";
import { FileLabel } from "../FileLabel";
import { VirtualRows } from "../VirtualRows";

interface SearchResultsProps {
  files: SearchFileMatches[];
  folded: ReadonlySet<string>;
  onFold(folded: ReadonlySet<string>): void;
}

export function SearchResults({ files, folded, onFold }: SearchResultsProps) {
  const selected = useNavigation((state) => state.searchHit);
  const rows = useMemo(
    () =>
      files.flatMap((file): { file: SearchFileMatches; match?: SearchMatch }[] => [
        { file },
        ...(folded.has(file.path) ? [] : file.matches.map((match) => ({ file, match }))),
      ]),
    [files, folded],
  );

  function fileRow({ path, matches }: SearchFileMatches) {
    const open = !folded.has(path);
    const toggle = () =>
      onFold(new Set(open ? [...folded, path] : [...folded].filter((other) => other !== path)));
    return (
      <button type="button" className="ws-row" title={path} aria-expanded={open} onClick={toggle}>
        <Icon name={open ? "chev-d" : "chev-r"} size={12} />
        <FileLabel path={path} />
        <span className="ws-count">{matches.length}</span>
      </button>
    );
  }

  function matchRow(
    path: string,
    { line, column, length, preview, previewStart, previewLength }: SearchMatch,
  ) {
    const [before, marked, after] = splitAtCodePoints(preview, previewStart, previewLength);
    return (
      <button
        type="button"
        className="ws-row search-hit"
        title={`${path}:${line}`}
        aria-current={selected?.path === path && selected.line === line && selected.column === column}
        onClick={() => navigation.openFile(path, { path, line, column, length })}
      >
        <span className="truncate">
          {before}
          <mark>{marked}</mark>
          {after}
        </span>
      </button>
    );
  }

  return (
    <VirtualRows rows={rows} role="group" aria-label="Search results">
      {({ file, match }) => (match ? matchRow(file.path, match) : fileRow(file))}
    </VirtualRows>
  );
}
