import { headerRows, markChangedWords, type MarkedLine, restRows, type SplitRow, splitRows } from "./layout";
import { type DiffOptions, parseDiff } from "./parse";

export type DiffRow = SplitRow | { kind: "line"; line: MarkedLine };

/** The rows of a diff in either layout. Hunk headers are rows of their own; file headers are left out. */
export function diffRows(diff: string, mode: "unified" | "split", options: DiffOptions = {}): DiffRow[] {
  const hunks = parseDiff(diff, options).flatMap((file) => file.hunks);
  if (mode === "split") return splitRows(hunks);
  return hunks.flatMap((hunk): DiffRow[] => [
    ...headerRows(hunk),
    ...markChangedWords(hunk.lines).map((line) => ({ kind: "line" as const, line })),
    ...restRows(hunk),
  ]);
}

export function linesOf(row: DiffRow): MarkedLine[] {
  if (row.kind === "hunk" || row.kind === "cut") return [];
  return row.kind === "line" ? [row.line] : [row.left ?? [], row.right ?? []].flat();
}
