// Cuts a growing markdown text into sections that render alone, so that only the last is parsed again.

export interface Sections {
  /** The text that `finished` was cut from. */
  source: string;
  finished: readonly string[];
}

export const NO_SECTIONS: Sections = { source: "", finished: [] };

const FENCE = /^\s*(`{3,}|~{3,})(.*)/;
/** A line that may belong to the block before it, even after a blank line. */
const CONTINUATION = /^(\s|[-*+>]\s|\d+[.)]\s)/;
/** References and footnotes are resolved across the whole text. */
const DEFINITION = /^ {0,3}\[[^\]\n]+\]:\s/m;

/** The positions at which a new top-level block certainly starts. */
export function sectionStarts(text: string): number[] {
  const starts: number[] = [];
  let fence = "";
  let inMath = false;
  let afterBlank = false;
  let offset = 0;
  // The last line is still arriving, and may yet turn into a list item.
  for (const line of text.split("\n").slice(0, -1)) {
    if (!fence && !inMath && afterBlank && line && !CONTINUATION.test(line)) starts.push(offset);
    const [, marks, rest = ""] = FENCE.exec(line) ?? [];
    if (marks && !fence) fence = rest.includes("`") ? "" : marks;
    else if (marks?.startsWith(fence) && !rest.trim()) fence = "";
    else if (!fence && (line.match(/\$\$|\\[[\]]/g)?.length ?? 0) % 2 === 1) inMath = !inMath;
    afterBlank = line.trim() === "";
    offset += line.length + 1;
  }
  return starts;
}

/** Like `startsWith`, which engines run letter by letter, while they compare whole strings as memory. */
export const continuesText = (text: string, start: string) => text.slice(0, start.length) === start;

/** Answers `earlier` itself while no further section has been finished. */
export function extendSections(earlier: Sections, text: string): Sections {
  const known = continuesText(text, earlier.source) ? earlier : NO_SECTIONS;
  const rest = text.slice(known.source.length);
  if (DEFINITION.test(rest)) return NO_SECTIONS;
  const starts = sectionStarts(rest);
  if (starts.length === 0) return known;
  const added = starts.map((end, index) => rest.slice(starts[index - 1] ?? 0, end));
  return { source: known.source + added.join(""), finished: [...known.finished, ...added] };
}
