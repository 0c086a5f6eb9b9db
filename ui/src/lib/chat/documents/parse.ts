import { readFigureFence, readPictureLine } from "./figure-specs";
import { splitFrontMatter } from "./front-matter";
import { parseInlines } from "./inline";
import { calloutKind, isFigure, plainText, type Block, type DocumentModel, type ListItem } from "./model";

export const FENCE_LINE = /^\s*(?:```|~~~)\s*([\w+#-]*)\s*$/;
export const DIRECTIVE_LINE = /^\s*\[\[\s*(toc|pagebreak)\s*\]\]\s*$/i;
const HEADING = /^(#{1,6})\s+(.+?)(?:\s+#+)?\s*$/;
const RULE = /^ {0,3}([-*_])(?: *\1){2,} *$/;
const TABLE_ROW = /^\s*\|.*\|\s*$/;
const TABLE_SEPARATOR = /^\s*\|?\s*:?-{2,}:?\s*(?:\|\s*:?-{2,}:?\s*)*\|?\s*$/;
const QUOTE = /^ {0,3}> ?/;
const CALLOUT = /^\s*\[!(note|tip|warning|important|caution)\]\s*/i;
const LIST_ITEM = /^(\s*)([-*+]|\d+[.)])\s+(.*)$/;
/** An indented item, or a numbered one that does not start again at 1. */
const CONTINUING_ITEM = /^(?:\s+(?:[-*+]|\d+[.)])|(?!1[.)])\d+[.)])\s/;
const CAPTION = /^(?:Figure|Fig\.?|চিত্র)\s+\p{Nd}+\s*[.:–-]/iu;

class Lines {
  private position = 0;
  constructor(private readonly lines: string[]) {}

  get done() {
    return this.position >= this.lines.length;
  }
  peek(ahead = 0) {
    return this.lines[this.position + ahead] ?? "";
  }
  take() {
    return this.lines[this.position++] ?? "";
  }
  takeWhile(accepts: (line: string) => boolean) {
    const taken: string[] = [];
    while (!this.done && accepts(this.peek())) taken.push(this.take());
    return taken;
  }
}

/** Consumes its block when one starts at the current line. */
type BlockReader = (lines: Lines) => Block | null;

const readFence: BlockReader = (lines) => {
  const lang = FENCE_LINE.exec(lines.peek())?.[1];
  if (lang === undefined) return null;
  lines.take();
  const text = lines.takeWhile((line) => !FENCE_LINE.test(line)).join("\n");
  lines.take();
  return readFigureFence(lang, text) ?? { type: "code", text, ...(lang && { lang }) };
};

function singleLineBlock(line: string): Block | null {
  const directive = DIRECTIVE_LINE.exec(line)?.[1];
  if (directive) return { type: directive.toLowerCase() === "toc" ? "toc" : "pagebreak" };
  const [, marks, text = ""] = HEADING.exec(line) ?? [];
  if (marks) return { type: "heading", level: marks.length, inlines: parseInlines(text) };
  return RULE.test(line) ? { type: "rule" } : readPictureLine(line);
}

const readSingleLine: BlockReader = (lines) => {
  const block = singleLineBlock(lines.peek());
  if (block) lines.take();
  return block;
};

const readTable: BlockReader = (lines) => {
  if (!TABLE_ROW.test(lines.peek()) || !TABLE_SEPARATOR.test(lines.peek(1))) return null;
  const cells = (row: string) =>
    row
      .trim()
      .slice(1, -1)
      .split("|")
      .map((cell) => parseInlines(cell.trim()));
  const header = cells(lines.take());
  lines.take();
  return { type: "table", header, rows: lines.takeWhile((line) => TABLE_ROW.test(line)).map(cells) };
};

const readQuote: BlockReader = (lines) => {
  const quoted = lines.takeWhile((line) => QUOTE.test(line));
  if (quoted.length === 0) return null;
  const text = quoted.map((line) => line.replace(QUOTE, "")).join("\n");
  const marker = CALLOUT.exec(text)?.[1];
  const inlines = parseInlines(text.replace(CALLOUT, "").trim());
  return marker ? { type: "callout", kind: calloutKind(marker), inlines } : { type: "quote", inlines };
};

/** Models often leave a blank line between items. Ending the list there would number each of them "1.". */
function takeListLines(lines: Lines): string[] {
  const taken = lines.takeWhile((line) => LIST_ITEM.test(line));
  if (taken.length === 0 || lines.peek().trim() || !CONTINUING_ITEM.test(lines.peek(1))) return taken;
  lines.take();
  return [...taken, ...takeListLines(lines)];
}

const readList: BlockReader = (lines) => {
  const counters = [0, 0, 0, 0];
  const items = takeListLines(lines).map((line): ListItem => {
    const [, indent = "", marker = "", text = ""] = LIST_ITEM.exec(line) ?? [];
    const depth = Math.min(3, Math.floor(indent.replaceAll("\t", "  ").length / 2));
    const ordered = /\d/.test(marker);
    counters.fill(0, depth + 1);
    const number = ordered ? (counters[depth] = (counters[depth] ?? 0) + 1) : 0;
    return { depth, ordered, number, inlines: parseInlines(text.trim()) };
  });
  return items.length > 0 ? { type: "list", items } : null;
};

function readBlock(lines: Lines): Block | null {
  return readFence(lines) ?? readSingleLine(lines) ?? readTable(lines) ?? readQuote(lines) ?? readList(lines);
}

export function parseDocument(markdown: string): DocumentModel {
  const { meta, body } = splitFrontMatter(markdown);
  const lines = new Lines(body.split("\n"));
  const blocks: Block[] = [];
  const paragraph: string[] = [];

  const endParagraph = () => {
    if (paragraph.length === 0) return;
    const inlines = parseInlines(paragraph.splice(0).join("\n"));
    const previous = blocks.at(-1);
    if (previous && isFigure(previous) && !previous.caption && CAPTION.test(plainText(inlines))) {
      previous.caption = inlines;
    } else {
      blocks.push({ type: "paragraph", inlines });
    }
  };

  while (!lines.done) {
    const block = readBlock(lines);
    const text = block ? "" : lines.take().trim();
    if (text) paragraph.push(text.replace(/\\$/, ""));
    else endParagraph();
    if (block) blocks.push(block);
  }
  endParagraph();
  return { meta, blocks };
}
