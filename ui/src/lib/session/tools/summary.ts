// The words on tool cards and on groups of them.
import type { Activity, Approval } from "@/lib/session/types";
import { collapseSpaces, firstLine, rounded } from "@/lib/base/wording";
import { capitalize, isProcessTool, isWriteTool } from "./names";
import { activityTarget } from "./target";

const named =
  (...names: string[]) =>
  (name: string) =>
    names.includes(name);

/**
 * A command or tests that failed with an exit code still ran: most often the failure is what they reported.
 * Without one it was stopped before it started.
 */
const ranWhenFailed = ({ name, exitCode }: Pick<Activity, "name" | "exitCode">) =>
  exitCode !== undefined && named("run_command", "run_tests")(name);

/** In the order of the summary. "#" stands for the count: of the calls, or of the files or folders they named. */
const PHRASES: [matches: (name: string) => boolean, one: string, several: string, counts?: "targets"][] = [
  [named("process_start"), "started a server", "started # servers"],
  [named("process_output"), "checked output", "checked output # times"],
  [named("process_write"), "sent input", "sent input # times"],
  [named("process_list"), "listed background tasks", "listed background tasks"],
  [named("process_stop"), "stopped a process", "stopped # processes"],
  [named("run_command"), "ran a command", "ran # commands"],
  [named("run_tests"), "ran tests", "ran tests # times"],
  [named("list_dir"), "explored a folder", "explored # folders", "targets"],
  [named("read_file", "glob", "grep", "search"), "read a file", "read # files", "targets"],
  [named("repo_map"), "mapped the repository", "mapped the repository # times"],
  [named("symbol_search"), "searched symbols", "searched symbols # times"],
  [isWriteTool, "edited a file", "edited # files", "targets"],
  [named("ask_user"), "asked a question", "asked # questions"],
  [() => true, "used a tool", "used # tools"],
];

type Decisions = readonly Pick<Approval, "id" | "decision">[];
type Call = Pick<Activity, "id" | "name" | "status" | "payload" | "path" | "inputPreview" | "exitCode">;

/**
 * A call that was refused did nothing, and so did one that waited for approval until its run ended, or until
 * the request expired.
 */
const neverRan = ({ id, status }: Pick<Activity, "id" | "status">, approvals: Decisions) =>
  status === "denied" ||
  (status === "failed" && approvals.some((approval) => approval.id === id && approval.decision === "denied"));

/** What the calls did, a phrase for each kind. A file read twice is one file read. */
function phrasesOf(calls: readonly Call[]): string[] {
  const rows = calls.map(({ name }) => PHRASES.findIndex(([matches]) => matches(name)));
  return PHRASES.flatMap(([, one, several, counts], index) => {
    const matching = calls.filter((_, call) => rows[call] === index);
    const count = counts ? new Set(matching.map(activityTarget)).size : matching.length;
    if (count === 0) return [];
    return [count === 1 ? one : several.replace("#", String(count))];
  });
}

/** A failed edit changed nothing, and a failed read read nothing. */
const failedToDo = (call: Call) => call.status === "failed" && !ranWhenFailed(call);

/**
 * What the calls did. One that never ran is not told as done, nor one that failed to do what its phrase says;
 * a failure that a later call made good is left out before this is asked (`withoutRetried`).
 */
export function groupSummary(activities: readonly Call[], approvals: Decisions = []): string {
  const done = activities.filter((activity) => !neverRan(activity, approvals) && !failedToDo(activity));
  const phrases = phrasesOf(done);
  if (done.length < activities.length && phrases.length === 0) {
    if (activities.some((activity) => !neverRan(activity, approvals))) return FAILED;
    return activities.every(({ status }) => status === "denied") ? NOT_ALLOWED : NOT_RUN;
  }
  return capitalize(phrases.join(", ")) || "No tool calls";
}

/** Leaves out the failed calls that a later one made good. */
export function withoutRetried(activities: readonly Activity[]): Activity[] {
  const repeats = (failed: Activity) => (later: Activity) =>
    later.status === "succeeded" &&
    later.name === failed.name &&
    activityTarget(later) === activityTarget(failed);
  return activities.filter(
    (activity, index) => activity.status !== "failed" || !activities.slice(index + 1).some(repeats(activity)),
  );
}

export function errorText({ name, stderr, details }: Activity): string | undefined {
  if (isProcessTool(name) || !details) return stderr;
  if (!stderr) return details;
  return stderr.includes(details) || details.includes(stderr) ? stderr : `${stderr}\n\n${details}`;
}

export const foundNoTests = ({ name, status, stderr }: Activity) =>
  name === "run_tests" && status === "failed" && Boolean(stderr?.includes("No test command detected"));

export const NOT_ALLOWED = "Not allowed";
const NOT_RUN = "Not run";
const FAILED = "Failed";

/** Why a call did not succeed, in one line. */
export function failureNote(activity: Activity, approvals: Decisions = []): string | undefined {
  const line = firstLine(errorText(activity));
  if (line?.startsWith("Blocked by hook")) return line;
  if (activity.status === "denied") return NOT_ALLOWED;
  if (!line && neverRan(activity, approvals)) return NOT_RUN;
  return activity.status === "failed" && !foundNoTests(activity) ? line : undefined;
}

const OMISSION = /\[… (\d+) lines \/ ~(\d+) tokens omitted(?:; full output: (.+?); read it with read_file)?/g;

function savedTokens(tokens: number): string {
  if (tokens < 1000) return String(tokens);
  return tokens < 1e6
    ? `${rounded(tokens / 1000, tokens < 10_000 ? 1 : 0)}K`
    : `${(tokens / 1e6).toFixed(1)}M`;
}

/** Says how much of a result was kept from the model. */
export function trimNote({
  stdout,
  stderr,
  details,
  diff,
}: Activity): { label: string; hint: string } | undefined {
  const marks = [stdout, stderr, details, diff].flatMap((text) => [...(text ?? "").matchAll(OMISSION)]);
  if (marks.length === 0) return undefined;
  const total = (group: number) => marks.reduce((sum, mark) => sum + Number(mark[group]), 0);
  const paths = [...new Set(marks.flatMap((mark) => mark[3] ?? []))].join(", ");
  return {
    label: `Output trimmed · ≈${savedTokens(total(2))} tokens saved`,
    hint: `${total(1).toLocaleString("en-US")} lines left out of what the model saw.${paths && ` Full output: ${paths}`}`,
  };
}

export const callDuration = (ms: number) =>
  ms < 1000 ? `${Math.round(ms)}ms` : `${(ms / 1000).toFixed(1)}s`;

export function processTitle(command: string | undefined, fallback = "Background process"): string {
  const text = collapseSpaces(command ?? "") || fallback;
  return text.length > 56 ? `${text.slice(0, 55).trimEnd()}…` : text;
}

export function processEnding({ status, exitCode }: { status?: string; exitCode?: number }): string {
  if (status === "killed" || status === "stopped") return "Stopped";
  if (exitCode === undefined) return "Completed";
  return `${exitCode === 0 ? "Completed" : "Failed"} · exit ${exitCode}`;
}
