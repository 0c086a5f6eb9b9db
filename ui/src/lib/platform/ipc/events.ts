import type { BgAgentRecord } from "./areas/background-agents";
import type { BrowserActivity, BrowserPanelState } from "./areas/browser";
import { HOOKS_CHANGED_EVENT } from "./areas/hooks";
import { MCP_CHANGED_EVENT, type McpServerView } from "./areas/mcp";
import type { EngineInstallProgress, UpdateProgress } from "./areas/system";
import type { TerminalLifecycle } from "./areas/terminal";
import type { RunEventLine } from "./run-event";
import { transport } from "./transport";

export { HOOKS_CHANGED_EVENT, MCP_CHANGED_EVENT };

/** Files dragged over the window; the position is in CSS pixels. */
export interface FileDrag {
  paths: string[];
  position: { x: number; y: number };
}

/** The payload of every event that the interface listens to. */
export interface AppEvents {
  "agent://app": RunEventLine;
  "bg-agent://changed": BgAgentRecord;
  "browser://activity": BrowserActivity;
  "browser://show": unknown;
  "browser://tabs": BrowserPanelState;
  "deep-link://new-url": string[];
  "engine-install://progress": EngineInstallProgress;
  "hooks://changed": unknown;
  "mcp://changed": McpServerView;
  "shell://drag-drop": FileDrag;
  "shell://drag-enter": FileDrag;
  "shell://drag-leave": FileDrag;
  "shell://drag-over": FileDrag;
  "shell://resize": unknown;
  "terminal://background-notice": { count: number };
  "terminal://lifecycle": TerminalLifecycle;
  "update://progress": UpdateProgress;
  "workspace://file-changed": { path: string };
}

/** Takes effect at once and returns the function that stops listening. Silent in a plain browser. */
export function listen<Name extends keyof AppEvents>(
  event: Name,
  handler: (payload: AppEvents[Name]) => void,
): () => void {
  return transport.listen(event, (payload) => handler(payload as AppEvents[Name]));
}
