// Arranges the lines of a parsed diff for display.
import type { DiffHunk, DiffLine } from "./parse";

export interface MarkedLine extends DiffLine {
  /** The part of the text that differs from the line it replaces or is replaced by. */
  changed?: { start: number; end: number };
}

export type SplitRow =
  | { kind: "hunk"; header: string }
  /** Left out: `bytes` from the middle, or the end, with the lines of each side when they are known. */
  | ({ kind: "cut"; bytes?: number } & NonNullable<DiffHunk["rest"]>)
  | { kind: "pair"; left?: MarkedLine; right?: MarkedLine };

/** Below this share of unchanged characters, two lines are different lines and not one line edited. */
const MIN_SHARED = 0.4;

function markPair(removed: MarkedLine, added: MarkedLine): void {
  const [before, after] = [removed.text, added.text];
  const shorter = Math.min(before.length, after.length);
  let prefix = 0;
  while (prefix < shorter && before[prefix] === after[prefix]) prefix++;
  let suffix = 0;
  while (suffix < shorter - prefix && before.at(-1 - suffix) === after.at(-1 - suffix)) suffix++;
  if (prefix + suffix < MIN_SHARED * Math.max(before.length, after.length)) return;
  removed.changed = { start: prefix, end: before.length - suffix };
  added.changed = { start: prefix, end: after.length - suffix };
}

/** Pairs each run of removed lines with the added lines that follow it. A context line pairs with itself. */
function pairLines(lines: readonly MarkedLine[]): { left?: MarkedLine; right?: MarkedLine }[] {
  const pairs: { left?: MarkedLine; right?: MarkedLine }[] = [];
  let unmatched = 0;
  lines.forEach((line, index) => {
    if (line.kind === "context") unmatched = pairs.push({ left: line, right: line });
    else if (line.kind === "remove") {
      if (lines[index - 1]?.kind !== "remove") unmatched = pairs.length;
      pairs.push({ left: line });
    } else (pairs[unmatched++] ??= {}).right = line;
  });
  return pairs;
}

export function markChangedWords(lines: readonly DiffLine[]): MarkedLine[] {
  const marked = lines.map((line): MarkedLine => ({ ...line }));
  for (const { left, right } of pairLines(marked)) if (left && right && left !== right) markPair(left, right);
  return marked;
}

/** The changed lines of a hunk with one line of context on either side. */
export function compactLines(hunk: DiffHunk): MarkedLine[] {
  const isChange = (line?: DiffLine) => line !== undefined && line.kind !== "context";
  return markChangedWords(hunk.lines).filter(
    (line, index, lines) => isChange(line) || isChange(lines[index - 1]) || isChange(lines[index + 1]),
  );
}

/** Removed lines on the left, added lines on the right, context on both sides. */
/** The rows that open a hunk: where it begins, and the cut before it. */
export function headerRows({ header, cut }: DiffHunk): SplitRow[] {
  return [
    ...(cut === undefined ? [] : [{ kind: "cut" as const, bytes: cut }]),
    ...(header ? [{ kind: "hunk" as const, header }] : []),
  ];
}

/** The row that closes a hunk whose end was cut off. */
export function restRows({ rest }: DiffHunk): SplitRow[] {
  return rest ? [{ kind: "cut", ...rest }] : [];
}

export function splitRows(hunks: readonly DiffHunk[]): SplitRow[] {
  return hunks.flatMap((hunk): SplitRow[] => [
    ...headerRows(hunk),
    ...pairLines(markChangedWords(hunk.lines)).map((pair) => ({ kind: "pair" as const, ...pair })),
    ...restRows(hunk),
  ]);
}
