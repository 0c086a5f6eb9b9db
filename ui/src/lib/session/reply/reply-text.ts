import type { Turn } from "@/lib/session/types";
import { stripToolText } from "./tool-text";

/** The text blocks of a turn as they were received. Tool calls between them separate paragraphs. */
export function rawText(turn: Turn): string {
  return turn.blocks.flatMap((block) => (block.kind === "text" ? [block.text] : [])).join("\n\n");
}

const replies = new WeakMap<Turn, string>();

/** What the assistant said in a turn, without tool calls written as text. */
export function replyText(turn: Turn): string {
  let text = replies.get(turn);
  if (text === undefined) replies.set(turn, (text = stripToolText(rawText(turn)).trim()));
  return text;
}

/** The words of either party. Only the assistant's are cleaned. */
export function turnText(turn: Turn): string {
  return turn.sender === "assistant" ? replyText(turn) : rawText(turn).trim();
}
