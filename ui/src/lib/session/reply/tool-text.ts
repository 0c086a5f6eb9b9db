// Models, local ones above all, sometimes write their tool calls into the reply. This removes them.
import { isRecord, parseJson } from "@/lib/base/json";

const COMMON_TOOLS = "read_file write_file edit_file list_dir glob grep run_command generate_image".split(
  " ",
);
const BROWSER_TOOLS = ["open", "read", "act", "diagnose", "screenshot"].flatMap((action) => [
  `browser_${action}`,
  `chrome_${action}`,
]);
const TOOL_NAMES = [
  ...COMMON_TOOLS,
  ..."repo_map symbol_search progress_note remember ask_user delegate agent bg_agent_status".split(" "),
  ...BROWSER_TOOLS,
];
const CALL_FENCES = new Set(["tool_call", "tool", ...TOOL_NAMES]);
const NAME_KEYS = ["name", "tool", "tool_name"];
const ARGUMENT_KEYS = ["arguments", "parameters"];

const MAY_HOLD_CALL = new RegExp(`\`\`\`|\\[tool_call|\\[(?:${COMMON_TOOLS.join("|")}) |^[ \\t]*[{[]`, "im");
const TOOL_MARKER = new RegExp(`\\[(?:${TOOL_NAMES.join("|")})(?: [^\\]]*)?\\]`, "g");
const QUOTED_NAME = /"(?:name|tool|tool_name)"\s*:/;
const QUOTED_NAME_VALUE = /"(?:name|tool|tool_name)"\s*:\s*"([^"]*)/;
const QUOTED_ARGUMENTS = /"(?:arguments|parameters)"\s*:/;

/** Stands in for a kept fence while the prose around it is cleaned. A private-use character. */
const KEPT_MARK = "\uE000";
const KEPT_FENCE = /\uE000(\d+)\uE000/g;

function isCallRecord(value: unknown): boolean {
  if (!isRecord(value)) return false;
  const keys = Object.keys(value);
  return (
    keys.some((key) => NAME_KEYS.includes(key)) &&
    keys.some((key) => ARGUMENT_KEYS.includes(key)) &&
    keys.every((key) => key === "id" || NAME_KEYS.includes(key) || ARGUMENT_KEYS.includes(key))
  );
}

function isCallFence(info: string, content: string): boolean {
  if (CALL_FENCES.has(info)) return true;
  if (info !== "json" && info !== "") return false;
  const value = parseJson(content);
  if (value === undefined) return QUOTED_NAME.test(content) && QUOTED_ARGUMENTS.test(content);
  return Array.isArray(value) ? value.some(isCallRecord) : isCallRecord(value);
}

/** Drops the fences that hold calls and sets the others aside, so that no later step touches code. */
function liftFences(text: string): { prose: string; kept: string[] } {
  const kept: string[] = [];
  const prose = text.replace(
    /(`{3,})([^\n]*?)(?:\1|\n([\s\S]*?)(?:\1|$)|$)/g,
    (fence, _ticks, info, content) =>
      isCallFence(info.trim().toLowerCase(), content ?? "")
        ? ""
        : KEPT_MARK + (kept.push(fence) - 1) + KEPT_MARK,
  );
  return { prose, kept };
}

/** The position after the JSON object or list that opens at `start`, or -1 when it never closes. */
function jsonEnd(text: string, start: number): number {
  let depth = 0;
  let inString = false;
  for (let at = start; at < text.length; at++) {
    const character = text[at];
    if (inString) {
      if (character === "\\") at++;
      else if (character === '"') inString = false;
    } else if (character === '"') inString = true;
    else if (character === "{" || character === "[") depth++;
    else if ((character === "}" || character === "]") && --depth === 0) return at + 1;
  }
  return -1;
}

function removeMarkedCalls(text: string): string {
  const marker = /\[tool_call[^\]]*\](\s*\{)?/gi;
  let result = "";
  let from = 0;
  for (let match = marker.exec(text); match; match = marker.exec(text)) {
    result += text.slice(from, match.index);
    from = match[1] ? jsonEnd(text, marker.lastIndex - 1) : marker.lastIndex;
    if (from < 0) return result;
    marker.lastIndex = from;
  }
  return result + text.slice(from);
}

function looksLikeCallStart(text: string): boolean {
  const name = QUOTED_NAME_VALUE.exec(text)?.[1];
  if (name !== undefined && TOOL_NAMES.some((tool) => tool.startsWith(name) || name.startsWith(tool)))
    return true;
  return QUOTED_ARGUMENTS.test(text);
}

function removeBareCalls(text: string): string {
  const opening = /^[ \t]*[{[]/gm;
  let result = "";
  let from = 0;
  for (let match = opening.exec(text); match; match = opening.exec(text)) {
    const start = opening.lastIndex - 1;
    const end = jsonEnd(text, start);
    if (end < 0) {
      if (looksLikeCallStart(text.slice(start))) return result + text.slice(from, match.index);
      break;
    }
    const value = parseJson(text.slice(start, end));
    if (Array.isArray(value) ? value.length > 0 && value.every(isCallRecord) : isCallRecord(value)) {
      result += text.slice(from, match.index);
      from = end;
    }
    opening.lastIndex = end;
  }
  return result + text.slice(from);
}

export function stripToolText(text: string): string {
  if (!MAY_HOLD_CALL.test(text)) return text;
  const { prose, kept } = liftFences(text);
  return removeBareCalls(removeMarkedCalls(prose.replace(TOOL_MARKER, "")))
    .replace(/\n{3,}/g, "\n\n")
    .replace(KEPT_FENCE, (mark, index) => kept[Number(index)] ?? mark)
    .trim();
}
