/** How far the user trusts a tool server, as settings store it and as an approval request carries it. */
export const MCP_TRUST_DECISIONS = ["untrusted", "deny", "ask_each", "allow_tools"] as const;
export type McpTrustDecision = (typeof MCP_TRUST_DECISIONS)[number];
