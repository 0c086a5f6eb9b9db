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

/** A fence at the start of a section, with a plain language name or none. */
const OPENING_FENCE = /^(`{3,}|~{3,}) *([\w+#.-]*) *(?:\n|$)/;
/** What could close a fence, or make the parser read the text otherwise than as it stands. */
const NOT_PLAIN_CODE = /^ {0,3}(`{3,}|~{3,})|[\r\0]/m;

/**
 * The tree of code whose fence is still open, as a reply that streams code has it until the code ends: the
 * parser would read all of the code again at every word.
 */
function openFence(section: string): Root | undefined {
  const opening = OPENING_FENCE.exec(section);
  if (!opening) return undefined;
  const body = section.slice(opening[0].length);
  if (NOT_PLAIN_CODE.test(body)) return undefined;
  const code = body.replace(/\n$/, "");
  const language = opening[2];
  return {
    type: "root",
    children: [
      {
        type: "element",
        tagName: "pre",
        properties: {},
        children: [
          {
            type: "element",
            tagName: "code",
            properties: language ? { className: [`language-${language}`] } : {},
            children: [{ type: "text", value: code ? `${code}\n` : "" }],
          },
        ],
      },
    ],
  };
}

/**
 * The same tree, without the parser for a section of plain prose, as most sections are, or of code whose fence
 * is still open: the parser's extensions make it cost about a millisecond a paragraph.
 */
export function parseSection(section: string): Root {
  const paragraphs = proseParagraphs(section);
  if (!paragraphs) return openFence(section) ?? parseFully(section);
  const children = paragraphs.flatMap((lines, at): RootContent[] => [
    ...(at > 0 ? [{ type: "text" as const, value: "\n" }] : []),
    { type: "element", tagName: "p", properties: {}, children: [{ type: "text", value: lines.join("\n") }] },
  ]);
  return { type: "root", children };
}
