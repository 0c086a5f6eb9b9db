import type { Inline } from "./model";

const TARGET = String.raw`\(((?:[^\s()]|\([^\s()]*\))+)(?:\s+"[^"]*")?\)`;

/** Each form with the run that it makes of its two groups; at one position the earlier form wins. */
const FORMS: [pattern: RegExp, run: (text: string, address: string) => Inline][] = [
  [/\*\*\*([^*]+)\*\*\*/y, (text) => ({ text, bold: true, italic: true })],
  [/\*\*(.+?)\*\*/y, (text) => ({ text, bold: true })],
  [/__(.+?)__/y, (text) => ({ text, bold: true })],
  [/\*([^*\s][^*]*)\*/y, (text) => ({ text, italic: true })],
  [/(?<![\p{L}\p{N}_])_([^_]+)_(?![\p{L}\p{N}_])/uy, (text) => ({ text, italic: true })],
  [/`([^`]+)`/y, (text) => ({ text, code: true })],
  [new RegExp(String.raw`!\[([^\]]*)\]${TARGET}`, "y"), (alt) => ({ text: alt && `[${alt}]` })],
  [new RegExp(String.raw`\[([^\]]*)\]${TARGET}`, "y"), (text, href) => ({ text: text || href, href })],
];

function markupAt(text: string, index: number): { run: Inline; end: number } | null {
  for (const [pattern, run] of FORMS) {
    pattern.lastIndex = index;
    const match = pattern.exec(text);
    if (match) return { run: run(match[1] ?? "", match[2] ?? ""), end: pattern.lastIndex };
  }
  return null;
}

export function parseInlines(text: string): Inline[] {
  const runs: Inline[] = [];
  let plainFrom = 0;
  for (const { index } of text.matchAll(/[*_`![]/g)) {
    const markup = index >= plainFrom && markupAt(text, index);
    if (!markup) continue;
    runs.push({ text: text.slice(plainFrom, index) }, markup.run);
    plainFrom = markup.end;
  }
  runs.push({ text: text.slice(plainFrom) });
  return runs.filter((run) => run.text);
}
