// Turns a section of a reply into the tree that the view draws.
import type { Root, RootContent } from "hast";
import remarkGfm from "remark-gfm";
import remarkMath from "remark-math";
import remarkParse from "remark-parse";
import remarkRehype from "remark-rehype";
import { unified } from "unified";
import { normalizeMath } from "./math";

// Built once: setting a processor up costs about as much as parsing a paragraph with it, and a streaming
// reply parses its last section on every frame.
const toHast = unified()
  .use(remarkParse)
  .use(remarkGfm)
  .use(remarkMath, { singleDollarTextMath: false })
  .use(remarkRehype, { allowDangerousHtml: true })
  .freeze();

/** Letters, digits, spaces and the punctuation that means nothing to markdown, not even to its extensions. */
const PROSE = /^[\p{L}\p{M}\p{N} .,;:!?'"‘’“”()-]+$/u;
/** Indented, a list or a rule, or holding an address that the link extension would find. */
const SYNTAX = /^( |\d+[.)]|-)|www\./iu;

/** The markdown dialect of replies: tables, task lists, strikethrough, autolinks and math. */
export const parseFully = (section: string): Root => toHast.runSync(toHast.parse(normalizeMath(section)));

/** The lines of each paragraph of a section that holds nothing but plain prose; otherwise nothing. */
function proseParagraphs(section: string): string[][] | undefined {
  const lines = section.trimEnd().split("\n");
  const paragraphs: string[][] = [];
  let open: string[] | undefined;
  for (const [at, line] of lines.entries()) {
    if (!line) {
      open = undefined;
      continue;
    }
    // Spaces before a line break would make it hard.
    const endsParagraph = at === lines.length - 1 || !lines[at + 1];
    if (!PROSE.test(line) || SYNTAX.test(line) || (line.endsWith(" ") && !endsParagraph)) return undefined;
    if (!open) paragraphs.push((open = []));
    open.push(line.trimEnd());
  }
  return paragraphs;
}

/**
 * The same tree, without the parser for a section of plain prose, as most sections are: the parser's
 * extensions make it cost about a millisecond a paragraph.
 */
export function parseSection(section: string): Root {
  const paragraphs = proseParagraphs(section);
  if (!paragraphs) return parseFully(section);
  const children = paragraphs.flatMap((lines, at): RootContent[] => [
    ...(at > 0 ? [{ type: "text" as const, value: "\n" }] : []),
    { type: "element", tagName: "p", properties: {}, children: [{ type: "text", value: lines.join("\n") }] },
  ]);
  return { type: "root", children };
}
