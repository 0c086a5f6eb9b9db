import { call, callOr } from "../call";
import { transport } from "../transport";
import type { McpTrustDecision } from "../server-trust";
import type { ProjectRoot } from "./instructions";

export const MCP_CHANGED_EVENT = "mcp://changed";

export type McpTransport = "stdio" | "http";
export type { McpTrustDecision } from "../server-trust";
export type McpToolOverride = "allow" | "ask" | "deny";

export interface McpServerSave {
  id?: string | null;
  name: string;
  transport: McpTransport;
  scope: "user" | "project";
  command?: string | null;
  args?: string[];
  url?: string | null;
  env?: Record<string, string>;
  headers?: Record<string, string>;
  secretEnv?: string[];
  secretHeaders?: string[];
  /** Stored entries to remove: "env:NAME", "header:NAME", or a bare name for both kinds. */
  clearSecrets?: string[];
}

export interface McpServerView {
  id: string;
  name: string;
  transport: McpTransport;
  command?: string;
  args: string[];
  url?: string;
  envNames: string[];
  headerNames: string[];
  secretEnvNames: string[];
  secretHeaderNames: string[];
  scope: "user" | "project" | "plugin";
  status: "disconnected" | "connecting" | "connected" | "error";
  error?: string;
  tools: { name: string; description: string }[];
  trust: {
    decision: McpTrustDecision;
    changed: boolean;
    fingerprint: string;
    trustedAt?: number;
    toolOverrides: Record<string, McpToolOverride>;
  };
}

export const mcp = {
  list: (projectRoot: ProjectRoot): Promise<McpServerView[]> =>
    callOr([], "mcp_servers_list", { projectRoot }),
  save: (config: McpServerSave): Promise<McpServerView> => call("mcp_server_save", { config }),
  remove: (id: string, projectRoot?: ProjectRoot): Promise<void> =>
    callOr(undefined, "mcp_server_remove", { id, projectRoot }),
  test: (id: string, projectRoot: ProjectRoot, allowTest: boolean): Promise<McpServerView> =>
    call("mcp_server_test", { id, projectRoot, allowTest }),
  setTrust: (
    id: string,
    decision: McpTrustDecision,
    toolOverrides?: Record<string, McpToolOverride>,
    projectRoot?: ProjectRoot,
  ): Promise<McpServerView> => call("mcp_server_set_trust", { id, decision, toolOverrides, projectRoot }),
  setSecret: (id: string, kind: "env" | "header", name: string, value: string): Promise<McpServerView> =>
    call("mcp_server_set_secret", { id, kind, name, value }),
  onChanged: (handler: (server: McpServerView) => void) =>
    transport.listen(MCP_CHANGED_EVENT, (payload) => handler(payload as McpServerView)),
};
