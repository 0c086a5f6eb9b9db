// What an approval card shows and offers for a request: decided here from the request alone, so that the card
// only draws it.
import { revealHidden } from "@/lib/base/wording";
import type { Activity } from "@/lib/session/types";
import { firstText, type Payload } from "../tool-payload";
import { capitalize, isWriteTool, serverTool, toolVerb } from "./names";

type Tone = "neutral" | "info" | "success" | "warning" | "danger";
export interface Chip {
  label: string;
  tone: Tone;
}

// Whole words only. Where a pipe, a semicolon or an ampersand starts another command, the option that
// follows belongs to that command.
const SENSITIVE_COMMANDS = [
  /(?<![\w-])rm\s+(?:[^|;&]*\s)?-[a-zA-Z]*[rR]/,
  /(?<![\w-])git\s+push\s(?:[^|;&]*\s)?(?:-f|--force)(?![\w-])/,
  /(?<![\w-])git\s+reset\s+--hard(?![\w-])/,
  /(?<![\w-])git\s+clean\s+(?:[^|;&]*\s)?-[a-zA-Z]*f/,
  /(?<![\w-])git\s+branch\s+-D(?![\w-])/,
  /(?<![\w-])(?:npm|pnpm|yarn)\s+[a-z][^|;&]*\s(?:-g|--global)(?![\w-])/,
  /(?<![\w-])(?:npm|pnpm|yarn)\s+(?:[^|;&]*\s)?(?:-g|--global)\s+(?:[^|;&]*\s)?[a-z]/,
  /(?<![\w-])(?:brew|apt|apt-get)\s+install(?![\w-])/,
];

const isSensitiveCommand = (command: string) => SENSITIVE_COMMANDS.some((pattern) => pattern.test(command));

export function riskChip(toolName: string, command: string): Chip {
  if (serverTool(toolName)) return { label: "External tool", tone: "info" };
  if (toolName !== "run_command") return { label: "Medium risk", tone: "neutral" };
  if (isSensitiveCommand(command)) return { label: "Sensitive", tone: "danger" };
  return { label: "Elevated risk", tone: "warning" };
}

// Tested in this order, so that "not trusted" is never read as trusted.
const TRUST_WORDS = [
  { pattern: /\buntrusted\b|\bnot (?:yet )?trusted\b/i, label: "Untrusted", tone: "warning" },
  { pattern: /\b(?:asks? each|ask every)\b/i, label: "Ask each time", tone: "info" },
  { pattern: /\btrusted\b|\ballow[ _]tools\b/i, label: "Trusted tools", tone: "success" },
] as const;

/** What a request's justification says of the trust in its tool server; nothing when it does not say. */
export function trustChip(justification = ""): Chip | undefined {
  const found = TRUST_WORDS.find(({ pattern }) => pattern.test(justification));
  return found && { label: found.label, tone: found.tone };
}

const MAX_ARGUMENTS = 8;
const MAX_VALUE = 160;

/** A tool server's arguments, as label and text: the first eight, each cut to 160 characters. */
function argumentFacts({ justification: _, ...payload }: Payload): [string, string][] {
  const facts = Object.entries(payload).map(([key, value]): [string, string] => {
    const text = revealHidden(typeof value === "string" ? value : JSON.stringify(value));
    return [key, text.length > MAX_VALUE ? `${text.slice(0, MAX_VALUE)}…` : text];
  });
  const more = facts.length - MAX_ARGUMENTS;
  return more > 0 ? [...facts.slice(0, MAX_ARGUMENTS), ["", `+${more} more`]] : facts;
}

export type ApprovalSubject =
  | { kind: "server"; server: string }
  | { kind: "write"; path: string; preview: { diff: string } | { content: string } | undefined }
  | { kind: "command"; command: string | undefined };

export interface ApprovalView {
  /** "Approval required · " and this. */
  action: string;
  risk: Chip;
  trust?: Chip;
  subject: ApprovalSubject;
  /** Label and text rows under the subject; a label may be empty, for the count of arguments left out. */
  facts: [string, string][];
  allowOnce: "Allow once" | "Apply once";
  /** The button that allows the tool for the rest of the session; none for a server said to be untrusted. */
  allowSession?: string;
}

/** `target` is what the call acts on, or the tool's name when nothing better is known. */
export function approvalView(
  activity: Pick<Activity, "name" | "payload" | "diff" | "approvalRequest">,
  target: string,
): ApprovalView {
  const { name, payload = {} } = activity;
  const served = serverTool(name);
  const writes = !served && isWriteTool(name);
  const trust = served
    ? trustChip(activity.approvalRequest?.justification ?? firstText(payload, "justification"))
    : undefined;
  const content = firstText(payload, "content");
  const subject: ApprovalSubject = served
    ? { kind: "server", server: served.server }
    : writes
      ? {
          kind: "write",
          path: target,
          preview: activity.diff ? { diff: activity.diff } : content ? { content } : undefined,
        }
      : { kind: "command", command: target === name ? undefined : target };
  const directory = subject.kind === "command" && firstText(payload, "cwd", "workdir", "working_dir");
  const reason = firstText(payload, "justification");
  const facts: [string, string][] = [
    ...(served ? argumentFacts(payload) : directory ? [["Directory", directory] as [string, string]] : []),
    ...(reason ? [["Reason", reason] as [string, string]] : []),
  ];
  return {
    action: capitalize(toolVerb(name)),
    risk: riskChip(name, target),
    trust,
    subject,
    facts,
    allowOnce: writes ? "Apply once" : "Allow once",
    allowSession:
      trust?.label === "Untrusted"
        ? undefined
        : served
          ? "Allow this tool for this server"
          : writes
            ? "Allow edits in this file"
            : "Allow for this session",
  };
}
