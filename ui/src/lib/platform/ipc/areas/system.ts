import { call } from "../call";
import type { ReasoningEffort } from "../run-request";
import { transport } from "../transport";

export interface SystemSnapshot {
  memoryTotalMb: number;
  memoryFreeMb: number;
  memoryUsedMb: number;
  memoryUsedPercent: number;
  cpuCount: number;
  cpuUsagePercent: number;
  os: string;
  arch: string;
  osVersion: string;
}

export interface AppInfo {
  appVersion: string;
  buildSha: string;
  channel: string;
  platform: { os: string; arch: string; osVersion: string };
  sandbox: { available: boolean; kind: string };
}

export interface EngineCapabilities {
  effort: boolean;
  effortCeiling: ReasoningEffort | null;
  effortReason: string | null;
  fast: boolean;
  fastReason: string | null;
  backgroundAgents: boolean;
  backgroundAgentsReason: string | null;
}

export type CapabilitiesByEngine = Record<"brisel" | "claudeAgent" | "codex", EngineCapabilities>;

export type InstallableEngine = "claude-code" | "codex";

export type EngineInstallProgress = { engine: InstallableEngine } & (
  | { phase: "downloading"; received: number; total: number | null }
  | { phase: "verifying" | "installing" }
  | { phase: "done"; binary: string }
  | { phase: "failed"; message: string }
);

export interface UpdateInfo {
  version: string;
  notes: string | null;
}

export type UpdateProgress =
  { event: "progress"; downloaded: number; total: number | null } | { event: "installing" };

export interface FlagsResult {
  flags: Record<string, boolean>;
}

export const system = {
  snapshot: (): Promise<SystemSnapshot> => call("get_system_snapshot"),
  /** The outside editors whose programs are on this computer, by their open-in ids. */
  installedEditors: (): Promise<string[]> => call("app_installed_editors"),
};

export const capabilities = {
  get: (): Promise<AppInfo> => call("capabilities_get"),
};

export const settings = {
  get: (): Promise<unknown> => call("settings_get"),
  set: (record: object): Promise<void> => call("settings_set", { settings: record }),
};

export function engineCapabilities(
  provider: string,
  model: string,
  local = false,
): Promise<CapabilitiesByEngine> {
  return call("engine_capabilities", { provider, model, local });
}

export const codex = {
  status: (): Promise<{ available: boolean }> => call("codex_status"),
};

export const claudeAgent = {
  status: (): Promise<{ available: boolean }> => call("claude_agent_status"),
};

export const engineInstall = {
  start: (engine: InstallableEngine): Promise<void> => call("engine_install", { engine }),
  onProgress: (handler: (progress: EngineInstallProgress) => void) =>
    transport.listen("engine-install://progress", (payload) => handler(payload as EngineInstallProgress)),
};

export const updates = {
  check: (apiUrl: string): Promise<UpdateInfo | null> => call("update_check", { apiUrl }),
  apply: (): Promise<void> => call("update_apply"),
  install: (url: string): Promise<string> => call("update_install", { url }),
  restart: (): Promise<void> => call("update_restart"),
  onProgress: (handler: (progress: UpdateProgress) => void) =>
    transport.listen("update://progress", (payload) => handler(payload as UpdateProgress)),
};

export const flags = {
  get: (apiUrl: string): Promise<FlagsResult> => call("flags_get", { apiUrl }),
  cached: (): Promise<FlagsResult> => call("flags_cached"),
};
