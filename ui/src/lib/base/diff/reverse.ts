// Works out what undoing one file's diff would do to the file as it is now. Touches nothing.
import type { DiffHunk, DiffLine, FileDiff } from "./parse";

export type UndoPlan =
  { kind: "conflict"; reason: string } | { kind: "delete" } | { kind: "write"; content: string };

const conflict = (reason: string): UndoPlan => ({ kind: "conflict", reason });
const CHANGED_SINCE = conflict("The file changed since this edit, so it was not undone.");

const linesBefore = (hunk: DiffHunk) => hunk.lines.filter((line) => line.kind !== "add");
const linesAfter = (hunk: DiffHunk) => hunk.lines.filter((line) => line.kind !== "remove");

/** Each line keeps its own ending, so that lines outside the edit stay byte for byte. */
const splitLines = (content: string): string[] => content.match(/[^\n]*\n|[^\n]+/g) ?? [];
const withoutEnding = (line: string) => line.replace(/\r?\n$/, "");

const restoredLine = (line: DiffLine, ending: string) =>
  line.text + (line.noNewline ? "" : line.crlf ? "\r\n" : ending);

function matchesAt(current: readonly string[], wanted: readonly DiffLine[], at: number): boolean {
  return wanted.every((line, offset) => current[at + offset] === line.text);
}

function locate(current: readonly string[], hunk: DiffHunk): number | undefined {
  const wanted = linesAfter(hunk);
  // An empty range is numbered by the line before it.
  if (wanted.length === 0) return Math.min(hunk.newStart, current.length);
  if (matchesAt(current, wanted, hunk.newStart - 1)) return hunk.newStart - 1;
  const places = current.flatMap((_, at) => (matchesAt(current, wanted, at) ? [at] : []));
  return places.length === 1 ? places[0] : undefined;
}

/**
 * Some diffs leave carriage returns out, and their lines then take the file's ending. One that agrees
 * with the lines that it replaces means what it says, which matters in a file with both endings.
 */
function unmarkedEnding(hunk: DiffHunk, replaced: readonly string[], fileEnding: string): string {
  const hidesReturns = linesAfter(hunk).some((line, at) => !line.crlf && replaced[at]?.endsWith("\r\n"));
  return hidesReturns || !replaced.some((line) => line.endsWith("\n")) ? fileEnding : "\n";
}

function restoreHunk(hunk: DiffHunk, replaced: readonly string[], fileEnding: string): string[] {
  const ending = unmarkedEnding(hunk, replaced, fileEnding);
  const restored: string[] = [];
  let at = 0;
  for (const line of hunk.lines) {
    if (line.kind === "remove") restored.push(restoredLine(line, ending));
    else if (line.kind === "context") restored.push(replaced[at++] ?? "");
    else at++;
  }
  return restored;
}

function reverseHunks(hunks: readonly DiffHunk[], content: string, ending: string): UndoPlan {
  const lines = splitLines(content);
  const texts = lines.map(withoutEnding);
  const located = [];
  for (const hunk of hunks) {
    const start = locate(texts, hunk);
    if (start === undefined) return CHANGED_SINCE;
    located.push({ hunk, start, end: start + linesAfter(hunk).length });
  }
  located.sort((a, b) => a.start - b.start);

  const pieces: string[][] = [];
  let from = 0;
  for (const { hunk, start, end } of located) {
    if (start < from) return CHANGED_SINCE;
    pieces.push(lines.slice(from, start), restoreHunk(hunk, lines.slice(start, end), ending));
    from = end;
  }
  const result = [...pieces, lines.slice(from)].flat();
  const joined = result.map((line, at) =>
    line.endsWith("\n") || at === result.length - 1 ? line : line + ending,
  );
  // A diff without the marker says nothing of the last line break, so the file keeps what it has.
  const marked = hunks.some((hunk) => hunk.lines.some((line) => line.noNewline));
  const keepsOpenEnd = !marked && !content.endsWith("\n");
  return { kind: "write", content: keepsOpenEnd ? withoutEnding(joined.join("")) : joined.join("") };
}

/** `content` is undefined when the file does not exist. */
export function planUndo(diff: FileDiff, content: string | undefined): UndoPlan {
  if (diff.hunks.length === 0) return conflict("This edit has no diff to undo.");
  const ending = content?.includes("\r\n") ? "\r\n" : "\n";

  if (diff.deleted) {
    // An edit that emptied a file looks the same as one that deleted it.
    if (content) return conflict("The file exists again, so it was not restored.");
    const lines = diff.hunks.flatMap(linesBefore);
    return {
      kind: "write",
      content: lines.map((line) => restoredLine(line, ending)).join(""),
    };
  }
  if (content === undefined) return conflict("The file is gone, so there is nothing to undo.");
  if (!diff.created) return reverseHunks(diff.hunks, content, ending);

  const current = splitLines(content).map(withoutEnding);
  const written = diff.hunks.flatMap(linesAfter);
  return current.length === written.length && matchesAt(current, written, 0)
    ? { kind: "delete" }
    : conflict("The file changed after it was created, so it was not removed.");
}
