// What an approval card shows of the care that a request deserves. The back end's policy judged the call; the
// card only words that judgement.
import type { McpTrustDecision, RiskLevel } from "@/lib/platform/ipc";
import { serverTool } from "./names";

export function riskOf(toolName: string, risk?: RiskLevel) {
  if (serverTool(toolName)) return { label: "External tool", tone: "info" } as const;
  if (toolName !== "run_command") return { label: "Medium risk", tone: "neutral" } as const;
  if (risk === "Critical" || risk === "Forbidden") return { label: "Sensitive", tone: "danger" } as const;
  return { label: "Elevated risk", tone: "warning" } as const;
}

const SERVER_TRUST = {
  untrusted: { label: "Untrusted", tone: "warning" },
  ask_each: { label: "Ask each time", tone: "info" },
  allow_tools: { label: "Trusted tools", tone: "success" },
} as const satisfies Partial<Record<McpTrustDecision, unknown>>;

/** The chip for a tool server's trust; a denied server has none, since its tools are not asked about. */
export const serverTrust = (decision?: McpTrustDecision) =>
  decision && decision !== "deny" ? SERVER_TRUST[decision] : undefined;
