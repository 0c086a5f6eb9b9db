// The texts that a run is given besides the user's own words.
import { countDiffLines } from "@/lib/base/diff/parse";
import type { HistoryMessage } from "@/lib/platform/ipc";
import type { HistoryEntry, HistoryToolCall, PendingNotice } from "@/lib/session";
import { commandText, firstText } from "@/lib/session/tool-payload";
import { collapseSpaces, counted, ellipsize, formatDuration } from "@/lib/base/wording";

export const BROWSER_MODE_PREFIX =
  "[Browser mode] Use the configured browser tools: browser_open, browser_read, browser_act, browser_diagnose (filtered console/network errors), and browser_screenshot when visuals matter. Diagnose after loads or clicks; screenshot when layout is unclear.\n\n";

/** The first intent whose patterns all match wins. */
const INTENTS = [
  {
    name: "fix_error",
    patterns: [/\b(fix|error|broken|fail|thik|repair|debug)\b/i],
    done: "The reported error is resolved and verify commands pass.",
  },
  {
    name: "run_dev_server",
    patterns: [/\b(run|start|launch|chala|chalaw|locally|dev)\b/i, /\b(app|server|dev|locally)\b/i],
    done: "A dev server is running and reachable (localhost URL in command output).",
  },
  {
    name: "scaffold_project",
    patterns: [
      /\b(create|scaffold|implement|generate|make|build|add|write|set ?up|init|bootstrap|banate|banao|banaw|next\.?js|react|vue|tailwind|p?npm|node)\b/i,
    ],
    done: "Required files exist, dependencies are installed, and the project can start.",
  },
  {
    name: "explain",
    patterns: [/\b(explain|what|how|why|show|list|describe)\b/i],
    done: "The user question is answered clearly using tool results.",
  },
];
const OTHER_INTENT = { name: "other", done: "The user request is fully addressed." };

export function activeTaskPrompt(prompt: string): string {
  const text = prompt.trim();
  const intent =
    INTENTS.find(({ patterns }) => patterns.every((pattern) => pattern.test(text))) ?? OTHER_INTENT;
  return `## Active task\nIntent: ${intent.name}\nRequest: "${text}"\nDone when: ${intent.done}\n\n${text}`;
}

const MAX_DIGEST_CALLS = 12;

function callOutcome({ ok, output }: HistoryToolCall): string {
  if (!ok) return `failed: ${output.stderr || output.details || "failed"}`;
  if (!output.diff) return output.exit_code === undefined ? "ok" : `exit ${output.exit_code}`;
  const lines = countDiffLines(output.diff);
  return `changed (+${output.plus ?? lines.plus} −${output.minus ?? lines.minus})`;
}

function callLine(call: HistoryToolCall): string {
  const command = commandText(call.input);
  const target =
    firstText(call.input, "path") ??
    (command ? `\`${ellipsize(command, 120)}\`` : firstText(call.input, "pattern"));
  return ellipsize(collapseSpaces(`- ${call.name} ${target ?? ""} → ${callOutcome(call)}`), 200);
}

/** An entry as one message, with its tool calls summed up in a line each. */
export function historyMessage({ role, text, toolCalls = [] }: HistoryEntry): HistoryMessage {
  if (toolCalls.length === 0) return { role, content: text };
  const lines = toolCalls.slice(-MAX_DIGEST_CALLS).map(callLine);
  if (toolCalls.length > lines.length)
    lines.unshift(`- (${counted(toolCalls.length - lines.length, "earlier call")} not shown)`);
  return {
    role,
    content: `${text}\n\n[Tool activity in that turn]\n${ellipsize(lines.join("\n"), 1500)}`.trimStart(),
  };
}

const MAX_BACKGROUND_DIGEST = 6000;
const TRUNCATED = "(output truncated)";

function processLine({ command, label, status, exitCode, startedAt, endedAt }: PendingNotice): string {
  const name = ellipsize(collapseSpaces(command ?? "") || label || "background process", 200);
  const ending =
    status === "killed" ? "was stopped" : exitCode === undefined ? "exited" : `exited with code ${exitCode}`;
  return `- "${name}" ${ending}${startedAt ? ` (${formatDuration((endedAt ?? Date.now()) - startedAt)})` : ""}`;
}

/** Tells the model of the processes that ended since its last turn. */
export function backgroundDigest(processes: readonly PendingNotice[]): string {
  if (processes.length === 0) return "";
  let digest = "[Background tasks finished since your last turn]\n";
  let truncated = false;
  for (const process of processes) {
    const line = `${processLine(process)}\n`;
    const room = MAX_BACKGROUND_DIGEST - digest.length - line.length - `\n${TRUNCATED}\n\n`.length;
    const output = (process.tail ?? "").trim().slice(-1500);
    truncated ||= room <= 0 || output.length > room;
    if (room <= 0) break;
    digest += line + (output && `${output.slice(-room)}\n`);
  }
  return `${digest}${truncated ? `${TRUNCATED}\n` : ""}\n`;
}
