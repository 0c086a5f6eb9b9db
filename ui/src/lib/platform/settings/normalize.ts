import { asNumber, asRecord, asText, asTexts, type JsonRecord, oneOf, trimmedText } from "@/lib/base/json";
import { clamp } from "@/lib/base/numbers";
import {
  ACCENTS,
  type Appearance,
  type AppSettings,
  AUTO_COMPACT_MAX_PCT,
  CHAT_REQUEST_MODES,
  DEFAULT_EFFORTS,
  DEFAULT_GROUPS,
  type SettingsGroups,
} from "./record";

/** Makes a stored value fit its field, or answers nothing to give the field its default. */
type Rule = (stored: unknown) => unknown;

const whole =
  (min: number, max: number, step = 1) =>
  (stored: unknown) => {
    const number = asNumber(stored);
    return number === undefined ? undefined : clamp(Math.round(number / step) * step, min, max);
  };

const choice =
  (choices: readonly string[], formerNames: JsonRecord = {}): Rule =>
  (stored) =>
    oneOf(formerNames[String(stored)] ?? stored, choices);

const terminalCap = whole(1, 64);

export function clampTerminalCap(value: unknown): number {
  return terminalCap(value) ?? DEFAULT_GROUPS.app.maxUserTerminals;
}

/** A field without a rule only has to be of its default's type. */
const RULES: { [Group in keyof SettingsGroups]?: { [Field in keyof SettingsGroups[Group]]?: Rule } } = {
  capabilities: { maxHelpers: whole(1, 12) },
  instructions: { disabled: asTexts },
  memory: {
    maxContextTokens: (stored) => ((asNumber(stored) ?? 0) >= 1000 ? Math.round(Number(stored)) : undefined),
    autoCompactThresholdPct: whole(50, AUTO_COMPACT_MAX_PCT),
  },
  app: {
    startupScreen: choice(["Chat", "Code", "Last used"], { Home: "Chat" }),
    lastArea: choice(["chat", "code"], { home: "chat" }),
    localRuntime: choice(["ollama", "off"]),
    codingEngine: choice(["brisel", "claude-code", "codex"]),
    maxUserTerminals: terminalCap,
    panelLayout: choice(["default", "mirrored"]),
    allowedBrowserSites: asTexts,
    browserPriority: choice(["built-in", "chrome"]),
    localRuntimeBaseUrl: trimmedText,
    localRuntimeKeepAliveMinutes: whole(0, 120),
    ollamaPendingDownloads: (stored) => asTexts(stored).filter(trimmedText),
    maxOutputTokens: whole(1200, 20_000, 100),
    defaultModelId: trimmedText,
    defaultEffort: choice(DEFAULT_EFFORTS),
    chatRequestMode: choice(CHAT_REQUEST_MODES),
    adminDefaultChatRequestMode: choice(CHAT_REQUEST_MODES),
    effectiveChatRequestMode: choice(CHAT_REQUEST_MODES),
  },
};

/** Groups made of their own fields alone: whatever else a stored one holds is dropped. */
const CLOSED_GROUPS: ReadonlySet<keyof SettingsGroups> = new Set(["instructions"]);

const kindOf = (value: unknown) => (Array.isArray(value) ? "list" : typeof value);

export function normalizeGroup<Group extends keyof SettingsGroups>(
  group: Group,
  value: unknown,
): SettingsGroups[Group] {
  const {
    autoSummarizeThresholdTurns: _obsoleteTurns,
    maxAgentTerminals: _obsoleteCap,
    ...fields
  } = asRecord(value);
  const rules: Record<string, Rule | undefined> = RULES[group] ?? {};
  const normalized: JsonRecord = CLOSED_GROUPS.has(group) ? {} : fields;
  for (const [field, fallback] of Object.entries(DEFAULT_GROUPS[group])) {
    const rule = rules[field] ?? ((stored) => (kindOf(stored) === kindOf(fallback) ? stored : undefined));
    normalized[field] = rule(fields[field]) ?? fallback;
  }
  return normalized as unknown as SettingsGroups[Group];
}

/**
 * The appearance that a stored record names, field by field, else that of `current`. A theme or density of
 * another name is kept: the style sheet draws the dark theme for any theme but "light", and the default density
 * for any but "compact".
 */
export function storedAppearance(value: unknown, current: Appearance): Appearance {
  const stored = asRecord(value);
  return {
    theme: asText(stored.theme) || current.theme,
    accent: oneOf(stored.accent, ACCENTS) ?? current.accent,
    density: asText(stored.density) || current.density,
  };
}

/** Makes a whole record of whatever was stored. An appearance that it lacks is taken from `current`. */
export function normalizeSettings(value: unknown, current: Appearance): AppSettings {
  const { mcpServers: _obsoleteServers, ...stored } = asRecord(value);
  const names = Object.keys(DEFAULT_GROUPS) as (keyof SettingsGroups)[];
  const groups = Object.fromEntries(names.map((name) => [name, normalizeGroup(name, stored[name])]));
  return { ...stored, ...(groups as SettingsGroups), ...storedAppearance(stored, current) };
}
