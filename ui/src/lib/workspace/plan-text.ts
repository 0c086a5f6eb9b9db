// Takes a plan's Markdown apart into its steps, and compares two versions of it.

const NUMBERED = /^\d+[.)][ \t]+(.*)/;
const MAX_TABLE_CELLS = 400_000;
const CONTEXT_LINES = 2;

const isFence = (line: string) => line.trimStart().startsWith("```");

/** Nothing for a plan without a numbered list. */
export function splitPlan(markdown: string): { before: string; items: string[]; after: string } | undefined {
  const lines = markdown.split("\n");
  const before: string[] = [];
  const items: string[][] = [];
  let fenced = false;
  let at = 0;
  for (; at < lines.length; at++) {
    const line = lines[at] ?? "";
    const numbered = fenced ? undefined : NUMBERED.exec(line)?.[1];
    const item = items.at(-1);
    if (numbered !== undefined) items.push([numbered]);
    else if (!item) before.push(line);
    else if (fenced || isFence(line) || !/^\S/.test(line)) item.push(line.replace(/^ {1,3}/, ""));
    else break;
    if (isFence(line)) fenced = !fenced;
  }
  if (items.length === 0) return undefined;
  const text = (some: string[]) => some.join("\n").trim();
  return { before: text(before), items: items.map(text), after: text(lines.slice(at)) };
}

export interface ComparedLine {
  kind: "same" | "added" | "removed";
  text: string;
}

export type ComparisonRow = ComparedLine | { kind: "gap"; lines: number };

const all = (kind: ComparedLine["kind"], lines: string[]) => lines.map((text) => ({ kind, text }));

function alignByCommonLines(old: string[], next: string[]): ComparedLine[] {
  if (old.length * next.length > MAX_TABLE_CELLS) return [...all("removed", old), ...all("added", next)];
  const width = next.length + 1;
  const table = new Uint16Array((old.length + 1) * width);
  /** How many lines `old` from `i` on and `next` from `j` on have in common. */
  const common = (i: number, j: number) => table[i * width + j] ?? 0;
  for (let i = old.length - 1; i >= 0; i--)
    for (let j = next.length - 1; j >= 0; j--)
      table[i * width + j] =
        old[i] === next[j] ? common(i + 1, j + 1) + 1 : Math.max(common(i + 1, j), common(i, j + 1));

  const lines: ComparedLine[] = [];
  let [i, j] = [0, 0];
  while (i < old.length && j < next.length) {
    const kind = old[i] === next[j] ? "same" : common(i + 1, j) >= common(i, j + 1) ? "removed" : "added";
    lines.push({ kind, text: (kind === "added" ? next[j] : old[i]) ?? "" });
    if (kind !== "added") i++;
    if (kind !== "removed") j++;
  }
  return [...lines, ...all("removed", old.slice(i)), ...all("added", next.slice(j))];
}

function compareLines(old: string[], next: string[]): ComparedLine[] {
  const shorter = Math.min(old.length, next.length);
  let head = 0;
  while (head < shorter && old[head] === next[head]) head++;
  let tail = 0;
  while (tail < shorter - head && old.at(-1 - tail) === next.at(-1 - tail)) tail++;
  const middle = (lines: string[]) => lines.slice(head, lines.length - tail);
  return [
    ...all("same", old.slice(0, head)),
    ...alignByCommonLines(middle(old), middle(next)),
    ...all("same", old.slice(old.length - tail)),
  ];
}

/** The changed lines with a little context. Empty when nothing differs. */
export function comparePlans(old: string, next: string): ComparisonRow[] {
  if (old === next) return [];
  const rows: ComparisonRow[] = [];
  compareLines(old.split("\n"), next.split("\n")).forEach((line, at, lines) => {
    const nearby = lines.slice(Math.max(0, at - CONTEXT_LINES), at + CONTEXT_LINES + 1);
    const last = rows.at(-1);
    if (nearby.some(({ kind }) => kind !== "same")) rows.push(line);
    else if (last?.kind === "gap") last.lines++;
    else rows.push({ kind: "gap", lines: 1 });
  });
  return rows;
}
