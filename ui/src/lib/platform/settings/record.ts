import type { BrowserPriority, EngineId, StandingGrant } from "@/lib/platform/ipc";

/** Where installations kept their settings before the back end did. */
export const LEGACY_KEY = "zuvo_app_settings_v1";

export const THEMES = ["light", "dark"] as const;
export const ACCENTS = ["zuvo", "teal", "blue", "violet", "rose"] as const;
export const DEFAULT_EFFORTS = ["low", "medium", "high"] as const;
export const CHAT_REQUEST_MODES = ["full", "instruction_only", "history_only", "raw"] as const;
export const AUTO_COMPACT_MAX_PCT = 95;
export const DEFAULT_OLLAMA_URL = "http://127.0.0.1:11434";

export type Accent = (typeof ACCENTS)[number];
export type ChatRequestMode = (typeof CHAT_REQUEST_MODES)[number];
export type InferenceBackend = "agent" | "ollama";

export interface Appearance {
  /** The interface writes one of THEMES; a stored record may name another, which is kept. */
  theme: string;
  accent: Accent;
  /** "default" or "compact" as the interface writes it; another stored name is kept. */
  density: string;
}

export interface ModelChoice {
  provider: string;
  modelId: string;
  label: string;
}

export interface AppPreferences {
  chatFont: string;
  motionPreference: string;
  startupScreen: "Chat" | "Code" | "Last used";
  lastArea: "chat" | "code";
  defaultWorkspace: string;
  localRuntime: "ollama" | "off";
  codingEngine: EngineId;
  maxUserTerminals: number;
  panelLayout: "default" | "mirrored";
  openLinksInBuiltInBrowser: boolean;
  allowedBrowserSites: string[];
  browserPriority: BrowserPriority;
  chromeBrowserId?: string;
  localRuntimeBaseUrl: string;
  localRuntimeKeepAliveMinutes: number;
  localRuntimeHostedTools: boolean;
  directRouting: boolean;
  ollamaOptimizeForDevice: boolean;
  ollamaPendingDownloads: string[];
  modelByBackend: Partial<Record<InferenceBackend, ModelChoice>>;
  streamResponses: boolean;
  saveHistory: boolean;
  maxOutputTokens: number;
  defaultModelId: string;
  defaultEffort: (typeof DEFAULT_EFFORTS)[number];
  chatRequestMode: ChatRequestMode;
  chatRequestModeOverride: boolean;
  adminDefaultChatRequestMode: ChatRequestMode;
  effectiveChatRequestMode: ChatRequestMode;
}

const DEFAULT_APP: AppPreferences = {
  chatFont: "System UI",
  motionPreference: "System Default",
  startupScreen: "Last used",
  lastArea: "code",
  defaultWorkspace: "",
  localRuntime: "off",
  codingEngine: "brisel",
  maxUserTerminals: 10,
  panelLayout: "default",
  openLinksInBuiltInBrowser: false,
  allowedBrowserSites: [],
  browserPriority: "built-in",
  localRuntimeBaseUrl: DEFAULT_OLLAMA_URL,
  localRuntimeKeepAliveMinutes: 5,
  localRuntimeHostedTools: false,
  directRouting: false,
  ollamaOptimizeForDevice: false,
  ollamaPendingDownloads: [],
  modelByBackend: {},
  streamResponses: true,
  saveHistory: true,
  maxOutputTokens: 3500,
  defaultModelId: "",
  defaultEffort: "medium",
  chatRequestMode: "full",
  chatRequestModeOverride: false,
  adminDefaultChatRequestMode: "full",
  effectiveChatRequestMode: "full",
};

export const DEFAULT_GROUPS = {
  profile: { name: "", preferredName: "", email: "", role: "", avatar: "", instructions: "" },
  model: { activeModelId: "", activeModelLabel: "", activeProvider: "", defaultMaxTokens: 200_000 },
  privacy: {
    telemetryEnabled: true,
    shareCrashReports: true,
    dataResidency: "US-East (Virginia)",
    retentionDays: 30,
  },
  capabilities: {
    enableWebTools: true,
    enableImageInspection: true,
    enableImageGeneration: true,
    enableTerminalExecution: true,
    enableBackgroundWatchers: true,
    enableSubagents: true,
    maxHelpers: 6,
  },
  time: { turnTimeoutSeconds: 120, soundAlerts: false, compactTimeline: false },
  app: DEFAULT_APP,
  permissions: {
    autoApproveRead: true,
    requireDiffApproval: true,
    allowNetworkInSandbox: false,
    standingGrants: [] as StandingGrant[],
  },
  memory: {
    autoIndexWorkspace: true,
    includeGitHistory: true,
    maxContextTokens: 200_000,
    autoCompact: true,
    autoCompactThresholdPct: 90,
    persistedSnippetsCount: 0,
  },
  instructions: { disabled: [] as string[], importExternal: false },
};

export type SettingsGroups = typeof DEFAULT_GROUPS;

/** A stored record may carry more than this; whatever else it holds is kept. */
export type AppSettings = SettingsGroups & Appearance;
