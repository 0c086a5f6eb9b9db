// Keeps tool markup, finished or not, out of what the user reads.
import { ANY_TOOL, collapseBlankLines, parseToolCalls, WEB_TOOLS } from "./call-forms";

const FENCE = "```";
const CALL_TAGS = "(?:tool_call|json|tool)";

/** Removed in this order. */
const MARKUP = [
  ...["tool_call", ANY_TOOL].flatMap((tag) => [
    String.raw`<(${tag})\b[^>]*>[\s\S]*?</\1>`,
    String.raw`<${tag}\b[\s\S]*`,
    String.raw`</${tag}>`,
  ]),
  String.raw`${FENCE}(?:${CALL_TAGS}|${ANY_TOOL})[^\S\n]*\n[\s\S]*?${FENCE}`,
  String.raw`${FENCE}(?:${CALL_TAGS}|${ANY_TOOL})\b[\s\S]*`,
  String.raw`\[tool_call[\s\S]*`,
  String.raw`\{\s*"name"\s*:\s*"${ANY_TOOL}"[\s\S]*`,
  // The whole line goes, with its break, so that no paragraph break is left in its place.
  "^[ \\t]*`*(?:tool_call|tool)`*[ \\t]*(?:\\r?\\n|$)",
  String.raw`\btool_call\b`,
].map((pattern) => new RegExp(pattern, "gim"));

const CALL_BEING_TYPED = /^\{\s*(?:"(?:n|na|nam|name)?"?\s*|"name"[^}]*)?$/i;
const TAG_BEING_TYPED = /^(?:t|to|too|tool|tool_|tool_c|tool_ca|tool_cal|tool_call|json)$/;

export function stripToolMarkup(reply: string): string {
  const { assistantText } = parseToolCalls(reply);
  let text = collapseBlankLines(
    MARKUP.reduce((rest, pattern) => rest.replace(pattern, ""), assistantText),
  ).trim();
  const brace = text.lastIndexOf("{");
  if (brace >= 0 && CALL_BEING_TYPED.test(text.slice(brace))) {
    text = text
      .slice(0, brace)
      .replace(/[ \t]+$/gm, "")
      .trimEnd();
  }
  return TAG_BEING_TYPED.test(text.toLowerCase().replace(/[`*]/g, "")) ? "" : text;
}

export type ToolKind = "generate_image" | "generate_document" | "tavily_search";

const CALL_OPENERS = String.raw`\[tool_call name=|"name"\s*:\s*"|${FENCE}`;
const beginning = (names: string, openers = CALL_OPENERS) => new RegExp(`(?:${openers})(?:${names})`, "i");

const KINDS: [ToolKind, RegExp][] = [
  // Only an image call is also begun by a tag named after its tool.
  ["generate_image", beginning("generate_image", `${CALL_OPENERS}|<`)],
  ["generate_document", beginning("generate_document")],
  ["tavily_search", beginning(WEB_TOOLS.join("|"))],
];

/** The kind of call that a streaming reply has begun. */
export function detectToolKind(reply: string): ToolKind | undefined {
  return KINDS.find(([, pattern]) => pattern.test(reply))?.[0];
}

/** A character that no rule above removes, unless an unfinished call swallows all that follows it. */
const PROBE = "\uE000";
const SETTLE_AFTER_CHARACTERS = 200;

/**
 * `stripToolMarkup` for a growing text. Paragraphs in which no markup is left open are set aside for
 * good, so a piece costs the same at the end of a long reply as at its start.
 */
export class MarkupStripper {
  private settled = "";
  private tail = "";

  push(piece: string): void {
    this.tail += piece;
    const cut = this.tail.lastIndexOf("\n\n");
    if (cut < SETTLE_AFTER_CHARACTERS) return;
    const head = this.tail.slice(0, cut);
    if (head.split(FENCE).length % 2 === 0) return;
    const stripped = this.strip(`${head}\n\n${PROBE}`);
    if (!stripped.endsWith(PROBE)) return;
    this.settled += stripped.slice(0, -1).trimEnd();
    this.tail = this.tail.slice(cut);
  }

  get text(): string {
    return this.settled + this.strip(this.tail);
  }

  /** After settled text, a stand-in for it keeps the line breaks and the indent that follow. */
  private strip(text: string): string {
    return this.settled ? stripToolMarkup(PROBE + text).slice(1) : stripToolMarkup(text);
  }
}
