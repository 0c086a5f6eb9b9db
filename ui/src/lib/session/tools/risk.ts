// How much care a request for approval deserves.
import { serverTool } from "./names";

const SENSITIVE_COMMANDS = [
  /\brm\s+(?:[^|;&]*\s)?-[a-zA-Z]*[rR]/,
  /\bgit\s+push\b[^|;&]*\s(?:-f|--force)\b/,
  /\bgit\s+reset\s+--hard\b/,
  /\bgit\s+clean\s+(?:[^|;&]*\s)?-[a-zA-Z]*f/,
  /\bgit\s+branch\s+-D\b/,
  /\b(?:npm|pnpm|yarn)\s+\w[^|;&]*\s(?:-g|--global)\b/,
  /\b(?:brew|apt|apt-get)\s+install\b/,
];

export function riskOf(toolName: string, target: string) {
  if (serverTool(toolName)) return { label: "External tool", tone: "info" } as const;
  if (toolName !== "run_command") return { label: "Medium risk", tone: "neutral" } as const;
  if (SENSITIVE_COMMANDS.some((pattern) => pattern.test(target)))
    return { label: "Sensitive", tone: "danger" } as const;
  return { label: "Elevated risk", tone: "warning" } as const;
}

const SERVER_TRUST = [
  { pattern: /\buntrusted\b|not (yet )?trusted/i, label: "Untrusted", tone: "warning" },
  { pattern: /asks? each|ask every/i, label: "Ask each time", tone: "info" },
  { pattern: /\btrusted\b|allow[ _]tools/i, label: "Trusted tools", tone: "success" },
] as const;

/** What the reason for a request says about its tool server. */
export const serverTrust = (justification = "") =>
  SERVER_TRUST.find(({ pattern }) => pattern.test(justification));
