// A document as the canvas shows it: Markdown for the shared renderer, with figures in between.
import { readFigureFence, readPictureLine } from "./figure-specs";
import { stripFrontMatter } from "./front-matter";
import { CALLOUT_LABELS, calloutKind, type FigureBlock } from "./model";
import { DIRECTIVE_LINE, FENCE_LINE } from "./parse";

export type CanvasSegment = { type: "text"; markdown: string } | FigureBlock;

const FIGURE_FENCE = /^[ \t]*(```|~~~)[ \t]*(chart|mermaid|image)[ \t]*\n([\s\S]*?)\n[ \t]*\1[ \t]*$/gim;
const CALLOUT_MARKER = /^( {0,3}>\s*)\[!(note|tip|warning|important|caution)\][ \t]*/i;
const INLINE_PICTURE = /!\[([^\]]*)\]\([^)]*\)/g;

function readableLine(line: string): string {
  const label = (_: string, quote: string, kind: string) =>
    `${quote}**${CALLOUT_LABELS[calloutKind(kind)]}:** `;
  return line.replace(CALLOUT_MARKER, label).replace(INLINE_PICTURE, "$1");
}

/** The files keep single line breaks, so the canvas does too. */
function proseSegments(text: string): CanvasSegment[] {
  const segments: CanvasSegment[] = [];
  const pending: string[] = [];
  const endText = () => {
    const markdown = pending
      .splice(0)
      .join("\n")
      .replace(/\n{3,}/g, "\n\n")
      .trim();
    if (markdown) segments.push({ type: "text", markdown });
  };
  const lines = text.split("\n").filter((line) => !DIRECTIVE_LINE.test(line));
  let inCode = false;
  lines.forEach((line, index) => {
    const isFence = FENCE_LINE.test(line);
    if (isFence) inCode = !inCode;
    if (isFence || inCode) return void pending.push(line);
    const picture = readPictureLine(line);
    if (picture) {
      endText();
      segments.push(picture);
    } else {
      pending.push(readableLine(line) + (line.trim() && lines[index + 1]?.trim() ? "  " : ""));
    }
  });
  endText();
  return segments;
}

function withoutTitleLine(text: string, title: string): string {
  const [line = "", heading] = /^\s*#[ \t]+(.+)/.exec(text) ?? [];
  const bare = (words: string) => words.replace(/[*_`]/g, "").trim();
  return heading && bare(heading) === bare(title) ? text.slice(line.length) : text;
}

export function canvasSegments(markdown: string, title: string): CanvasSegment[] {
  const body = withoutTitleLine(stripFrontMatter(markdown), title);
  const segments: CanvasSegment[] = [];
  let textFrom = 0;
  for (const { 0: fence, 2: language = "", 3: source = "", index } of body.matchAll(FIGURE_FENCE)) {
    const figure = readFigureFence(language, source);
    if (!figure) continue;
    segments.push(...proseSegments(body.slice(textFrom, index)), figure);
    textFrom = index + fence.length;
  }
  return [...segments, ...proseSegments(body.slice(textFrom))];
}
