// The text of a reply as it is shown: without tool calls, the plan, the next-step card and closing status lines.
import { continuesText, sectionStarts } from "@/lib/base/markdown/sections";
import { textWithoutPlan } from "./plan";
import { stripToolText } from "./tool-text";

const NEXT_CARD = /<next-card>([\s\S]*?)(<\/next-card>|$)/i;
// After any quote, heading, list ("-", "*", "+", "1.", "2)") or emphasis marks.
const STATUS_LINE = /^([\s>#*_+-]|\d+[.)])*(done|next( steps?)?|সম্পন্ন|শেষ|পরবর্তী( ধাপ)?)[*_]*\s*[:：]/i;
const MAX_STATUS_LINES = 3;

export interface NextCard {
  recap: string;
  ask: string;
  yes: string;
  no: string;
}

export function nextCardOf(reply: string): NextCard | undefined {
  const [, body = "", closing] = NEXT_CARD.exec(reply) ?? [];
  const card: NextCard = { recap: "", ask: "", yes: "", no: "" };
  let field: keyof NextCard | undefined;
  for (const line of body.split("\n")) {
    const [, name, text = line] = /^\s*(recap|ask|yes|no):(.*)/i.exec(line) ?? [];
    if (name) field = name.toLowerCase() as keyof NextCard;
    if (field) card[field] = `${card[field]} ${text.trim()}`.trim();
  }
  return closing && card.ask && card.yes ? card : undefined;
}

function withoutStatusLines(text: string): string {
  let kept = text.trimEnd();
  for (let dropped = 0; dropped < MAX_STATUS_LINES; dropped++) {
    const start = kept.lastIndexOf("\n") + 1;
    if (!STATUS_LINE.test(kept.slice(start))) break;
    kept = kept.slice(0, start).trimEnd();
  }
  return kept;
}

const withoutMarkup = (text: string) => textWithoutPlan(stripToolText(text)).replace(NEXT_CARD, "");

export const displayText = (text: string) => withoutStatusLines(withoutMarkup(text));

const SETTLE_FROM = 2000;
const PROBE = "\n\nEnd";

/** Like `displayText` for a text that only grows, at a cost that does not grow with it. */
export function growingDisplayText(): (text: string) => string {
  let settled = { raw: "", shown: "" };
  return (text) => {
    if (!continuesText(text, settled.raw)) settled = { raw: "", shown: "" };
    const tail = text.slice(settled.raw.length);
    // The last sections stay open, since status lines are dropped only at the very end.
    const cut = tail.length > SETTLE_FROM ? sectionStarts(tail).at(-MAX_STATUS_LINES - 1) : undefined;
    // A plan or call that is still open at the cut would swallow the probe.
    const head = cut ? withoutMarkup(tail.slice(0, cut).trimEnd() + PROBE) : "";
    if (head.endsWith(PROBE))
      settled = {
        raw: text.slice(0, settled.raw.length + (cut ?? 0)),
        shown: `${settled.shown}${head.slice(0, -PROBE.length)}\n\n`,
      };
    return settled.shown + displayText(text.slice(settled.raw.length));
  };
}
