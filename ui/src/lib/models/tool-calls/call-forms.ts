// Chat models call tools by writing into their reply, and they write loosely. This finds such calls.
import { asRecord, isRecord, oneOf, parseJson, trimmedText, type JsonRecord } from "@/lib/base/json";

export const WEB_TOOLS = [
  "web_search",
  "tavily_search",
  "tavily_extract",
  "tavily_map",
  "tavily_crawl",
  "tavily_research",
] as const;
export const TOOL_NAMES = ["generate_image", "generate_document", ...WEB_TOOLS] as const;
export const ANY_TOOL = `(?:${TOOL_NAMES.join("|")})`;

export type WebToolName = (typeof WEB_TOOLS)[number];
export type ToolName = (typeof TOOL_NAMES)[number];

export interface ToolCall {
  name: ToolName;
  arguments: JsonRecord;
}

interface LocatedCall {
  call: ToolCall;
  start: number;
  end: number;
}

const FENCE = /```([\w-]*)[^\S\n]*\n([\s\S]*?)```/g;
const BRACKET_OPENER = /\[tool_call name=([\w-]+)\]\s*(?=\{)/gi;
const BARE_OPENER = new RegExp(
  String.raw`\{\s*"name"\s*:\s*"${ANY_TOOL}"\s*,\s*"(?:arguments|args)"\s*:\s*\{`,
  "g",
);
const CALL_TAG = /<tool_call\b[^>]*>([\s\S]*?)<\/tool_call>/gi;
const TOOL_TAG = new RegExp(String.raw`<(${ANY_TOOL})\b[^>]*>([\s\S]*?)</\1>`, "gi");

export function readLenientJson(text: string): unknown {
  const trimmed = text.trim();
  const escaped = trimmed.replace(/"(?:[^"\\]|\\[\s\S])*"/g, (literal) =>
    literal.replace(/[\n\r\t]/g, (character) => JSON.stringify(character).slice(1, -1)),
  );
  return parseJson(trimmed) ?? parseJson(escaped) ?? parseJson(trimmed.replaceAll("'", '"'));
}

/** The offset just past the brace that closes the object opened at `start`; braces in strings do not count. */
export function objectEnd(text: string, start: number): number | undefined {
  let depth = 0;
  let inString = false;
  for (let at = start; at < text.length; at++) {
    const character = text[at];
    if (character === '"') inString = !inString;
    else if (inString) at += character === "\\" ? 1 : 0;
    else if (character === "{") depth++;
    else if (character === "}" && --depth === 0) return at + 1;
  }
  return undefined;
}

function readCallObject(value: unknown): ToolCall | undefined {
  const fields = asRecord(value);
  const name = oneOf(trimmedText(fields.name ?? fields.tool), TOOL_NAMES);
  return name && { name, arguments: asRecord(fields.arguments ?? fields.args ?? fields.parameters) };
}

function readFence(tag: string, body: string): ToolCall | undefined {
  const name = oneOf(tag, TOOL_NAMES);
  if (!name && !["tool_call", "json", "tool", ""].includes(tag)) return undefined;
  const value = readLenientJson(body);
  return readCallObject(value) ?? (name && { name, arguments: asRecord(value) });
}

function readBracketed(writtenName: string, value: unknown): ToolCall | undefined {
  const name = oneOf(writtenName, TOOL_NAMES);
  if (!name || !isRecord(value)) return undefined;
  if (!("name" in value) && !("tool" in value)) return { name, arguments: value };
  const call = readCallObject(value);
  return call?.name === name ? call : undefined;
}

/** Every call of every form; where two overlap, the earlier in this list is the one that counts. */
function locateCalls(text: string): LocatedCall[] {
  const located: LocatedCall[] = [];
  const add = (call: ToolCall | undefined, start: number, end: number) =>
    call && located.push({ call, start, end });
  for (const { 0: whole, 1: tag = "", 2: body = "", index } of text.matchAll(FENCE)) {
    add(readFence(tag.toLowerCase(), body), index, index + whole.length);
  }
  for (const { 0: opener, 1: name = "", index } of text.matchAll(BRACKET_OPENER)) {
    const end = objectEnd(text, index + opener.length);
    if (end) add(readBracketed(name, readLenientJson(text.slice(index + opener.length, end))), index, end);
  }
  for (const { index } of text.matchAll(BARE_OPENER)) {
    const end = objectEnd(text, index);
    if (end) add(readCallObject(readLenientJson(text.slice(index, end))), index, end);
  }
  for (const { 0: whole, 1: body = "", index } of text.matchAll(CALL_TAG)) {
    add(readCallObject(readLenientJson(body)), index, index + whole.length);
  }
  return located;
}

function rewriteToolTags(reply: string): string {
  return reply.replace(TOOL_TAG, (_, name: string, body: string) =>
    body.trim() ? `\`\`\`tool_call\n{"name":"${name}","arguments":${body.trim()}}\n\`\`\`` : "",
  );
}

export const collapseBlankLines = (text: string) => text.replace(/\n{3,}/g, "\n\n");

export function parseToolCalls(reply: string): { assistantText: string; toolCalls: ToolCall[] } {
  const text = rewriteToolTags(reply);
  const accepted: LocatedCall[] = [];
  for (const found of locateCalls(text)) {
    if (!accepted.some(({ start, end }) => found.start < end && start < found.end)) accepted.push(found);
  }
  if (accepted.length === 0) return { assistantText: text.trim() && text, toolCalls: [] };
  const rest = accepted
    .toSorted((a, b) => b.start - a.start)
    .reduce((kept, { start, end }) => kept.slice(0, start) + kept.slice(end), text);
  return { assistantText: collapseBlankLines(rest).trim(), toolCalls: accepted.map(({ call }) => call) };
}

export interface FoundCall {
  call: ToolCall;
  before: string;
  after: string;
}

export function findToolCall(reply: string, name: ToolName): FoundCall | undefined {
  const text = rewriteToolTags(reply);
  const [first] = locateCalls(text)
    .filter(({ call }) => call.name === name)
    .sort((a, b) => a.start - b.start);
  return first && { call: first.call, before: text.slice(0, first.start), after: text.slice(first.end) };
}

export const toolResultBlock = (name: string, result: string) =>
  `[tool_result name=${name}]\n${result}\n[/tool_result]`;
