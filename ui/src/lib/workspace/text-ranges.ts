// Search counts in code points; strings and the editor count in UTF-16 units.

/** The text before, inside and after a range of code points that starts at `start`, counted from 0. */
export function splitAtCodePoints(text: string, start: number, length: number): [string, string, string] {
  const points = [...text];
  const piece = (from: number, to?: number) => points.slice(from, to).join("");
  return [piece(0, start), piece(start, start + length), piece(start + length)];
}

/** The editor's columns for a search hit on a line. All columns count from 1. */
export function editorColumns(line: string, hit: { column: number; length: number }) {
  const [before, match] = splitAtCodePoints(line, hit.column - 1, hit.length);
  return { startColumn: before.length + 1, endColumn: before.length + match.length + 1 };
}

/** "src/app.ts#L3" or "src/app.ts#L3-9". A selection that ends at the start of a line leaves that line out. */
export function selectionReference(
  path: string,
  range: { startLineNumber: number; endLineNumber: number; endColumn: number },
): string {
  const from = range.startLineNumber;
  const to = range.endLineNumber - (range.endColumn === 1 ? 1 : 0);
  return `${path}#L${from}${to > from ? `-${to}` : ""}`;
}
