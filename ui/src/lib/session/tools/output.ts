import { isRecord } from "@/lib/base/json";

// eslint-disable-next-line no-control-regex -- control sequences are what this matches
const CONTROL_SEQUENCE = /\x1b\[[0-?]*[ -/]*[@-~]|\x1b\][^\x07\x1b]*(?:\x07|\x1b\\)/g;

export function stripAnsi(text: string): string {
  return text.replace(CONTROL_SEQUENCE, "");
}

const AMBIGUOUS_EDIT = /ZUVO_TOOL_EDIT_AMBIGUOUS:?/;

function editFailure(detail: string): string {
  if (/not unique|multiple times/i.test(detail))
    return `Edit failed: the text to replace appears more than once. Add more surrounding lines so only one match exists. (${detail})`;
  if (/not found/i.test(detail)) return `Edit failed: that text was not found in the file. (${detail})`;
  return `Edit failed: ${detail}`;
}

function cleanError(error: string): string {
  const text = error.trim().replace(/^Execution failed: /i, "");
  if (AMBIGUOUS_EDIT.test(text)) return editFailure(text.replace(AMBIGUOUS_EDIT, "").trim());
  return (text.startsWith("ZUVO_") && text.slice(text.indexOf(":") + 1).trim()) || text;
}

/** The words to show for a failed tool result. */
export function toolErrorText(result: unknown): string | undefined {
  let candidates = [result];
  if (isRecord(result)) {
    const nested = isRecord(result.error) ? result.error : {};
    candidates = [result.error, result.message, result.stderr, result.detail, result.reason];
    candidates.push(nested.message, nested.error, nested.detail);
  }
  const text = candidates.find((value): value is string => typeof value === "string" && value.trim() !== "");
  return text && cleanError(text);
}

const KEPT_HEAD = 20_000;
const KEPT_TAIL = 180_000;
const CUT_MARK = /^\n… (\d+) characters not kept …\n/;

/** Keeps the start and the end of a long stream. A stream that is cut again keeps its running count. */
export function capOutput(text: string): string {
  if (text.length <= KEPT_HEAD + KEPT_TAIL) return text;
  const [earlierMark = "", earlierCount = "0"] = CUT_MARK.exec(text.slice(KEPT_HEAD, KEPT_HEAD + 64)) ?? [];
  const dropped = Number(earlierCount) + text.length - earlierMark.length - KEPT_HEAD - KEPT_TAIL;
  return `${text.slice(0, KEPT_HEAD)}\n… ${dropped} characters not kept …\n${text.slice(-KEPT_TAIL)}`;
}

/** Counts the line breaks before `end`, without making the lines. */
function breaksBefore(text: string, end: number): number {
  let count = 0;
  for (let at = text.indexOf("\n"); at >= 0 && at < end; at = text.indexOf("\n", at + 1)) count++;
  return count;
}

/**
 * The last `count` lines of a call's output, with a note of how many came before. Found from the end, since the
 * output of a running call is shown again each time some more of it arrives.
 */
export function lastLines(text: string, count: number): string {
  const trimmed = text.trimEnd();
  let start = trimmed.length;
  for (let line = 0; line < count; line++) {
    start = trimmed.lastIndexOf("\n", start - 1);
    if (start < 0) return trimmed;
  }
  const hidden = breaksBefore(trimmed, start) + 1;
  return `… ${hidden} earlier lines not shown …\n${trimmed.slice(start + 1)}`;
}
