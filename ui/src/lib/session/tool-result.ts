// Turns the free-form result of a tool call into the fields of its activity.
import { countDiffLines } from "@/lib/base/diff/parse";
import { isRecord } from "@/lib/base/json";
import { isProcessTool } from "@/lib/session/tools/names";
import { capOutput, stripAnsi, toolErrorText } from "@/lib/session/tools/output";
import { firstNumber, firstText, isTextList, parsePayload, type Payload } from "@/lib/session/tool-payload";
import type { Activity, AskResult } from "./types";

const MAX_DETAILS = 20_000;

/** Keys of a result that have a place of their own on the card. */
const SHOWN_KEYS = new Set(
  `stdout stderr output content diff patch diffStats diffTruncated exit_code exitCode status path file_path added
   plus lines_added removed minus lines_removed truncated ok success error message detail reason`.split(
    /\s+/,
  ),
);

const ASK_OUTCOMES = {
  skipped: "skipped",
  timedOut: "timed_out",
  refused: "refused",
  cancelled: "cancelled",
} as const;

export function parseAskActivityResult(result: Payload): AskResult | undefined {
  for (const [key, outcome] of Object.entries(ASK_OUTCOMES)) if (result[key]) return { outcome, answers: [] };
  if (!Array.isArray(result.answers)) return undefined;
  const answers = result.answers.filter(isRecord).map((answer) => ({
    header: firstText(answer, "header") ?? "",
    selected: Array.isArray(answer.selected)
      ? answer.selected.filter((label) => typeof label === "string")
      : [],
    other: firstText(answer, "other")?.trim() || undefined,
  }));
  return { outcome: "answered", answers };
}

function detailsOf(result: Payload): string | undefined {
  const asText = (value: unknown) =>
    typeof value === "string" ? value : isTextList(value) ? value.join("\n") : JSON.stringify(value, null, 2);
  const rest = Object.entries(result).filter(([key]) => !SHOWN_KEYS.has(key));
  const text = rest
    .map(([key, value]) => (rest.length === 1 ? asText(value) : `${key}:\n${asText(value)}`))
    .join("\n\n")
    .trim();
  return text.length > MAX_DETAILS ? `${text.slice(0, MAX_DETAILS)}\n…[truncated]` : text || undefined;
}

/** The back end's own counts come first, since it may have cut the diff. */
function changedLines(result: Payload, diff: string | undefined): Pick<Activity, "plus" | "minus"> {
  const counts = { ...result, ...(isRecord(result.diffStats) && result.diffStats) };
  const counted = diff ? countDiffLines(diff) : undefined;
  return {
    plus: firstNumber(counts, "added", "plus", "lines_added") ?? counted?.plus,
    minus: firstNumber(counts, "removed", "minus", "lines_removed") ?? counted?.minus,
  };
}

function toolSpecificFields(name: string, result: Payload): Partial<Activity> {
  if (name === "ask_user") return { ask: parseAskActivityResult(result) };
  if (name === "remember") return { proposalId: firstText(result, "proposal_id") };
  if (!isProcessTool(name)) return {};
  return {
    processStatus: firstText(result, "status"),
    processId: firstText(result, "id", "process_id"),
    processUrls: isTextList(result.urls) ? result.urls : undefined,
  };
}

const stored = (text: string | undefined) => (text ? capOutput(stripAnsi(text)) : undefined);

export function finishedActivity(activity: Activity, rawResult: unknown, now: number): Activity {
  const result = parsePayload(rawResult) ?? { output: rawResult };
  const stdout = firstText(result, "stdout", "output", "content") ?? activity.stdout;
  const stderr = toolErrorText(result) ?? toolErrorText(activity.stderr);
  const diff = firstText(result, "diff", "patch");
  const exitCode = firstNumber(result, "exit_code", "exitCode", "status");
  const specific = toolSpecificFields(activity.name, result);

  const onlyComplained = Boolean(stderr) && !stdout && !diff && (exitCode !== 0 || Boolean(result.error));
  const failed = activity.name !== "ask_user" && (result.ok === false || Boolean(exitCode) || onlyComplained);
  return {
    ...activity,
    ...specific,
    ...changedLines(result, diff),
    status: activity.status === "denied" ? "denied" : failed ? "failed" : "succeeded",
    endedAt: now,
    durationMs: now - activity.startedAt,
    path: activity.path ?? firstText(result, "path", "file_path"),
    stdout: stored(stdout),
    stderr: stored(stderr),
    // A diff is reversed to undo the edit, so it keeps every character or is marked as cut.
    diff: diff && capOutput(diff),
    diffTruncated: result.diffTruncated === true || (diff && capOutput(diff) !== diff) || undefined,
    details: detailsOf(result),
    exitCode,
    inputPreview: undefined,
  };
}
