import type { EngineId, ReasoningEffort } from "@/lib/platform/ipc";
import type { AppPreferences, InferenceBackend, SettingsGroups } from "./record";

export const CODING_ENGINE_LABEL: Record<EngineId, string> = {
  brisel: "Tarq",
  "claude-code": "Claude Agent",
  codex: "Codex",
};

export const BACKEND_LABEL: Record<InferenceBackend, string> = { agent: "Zuvo", ollama: "Ollama" };

export const EFFORT_LEVELS: readonly ReasoningEffort[] = ["low", "medium", "high", "xhigh"];

export const NO_EFFORT = "Reasoning effort isn't available for this model.";

export const EFFORT_TEXTS: Record<ReasoningEffort, { label: string; description: string }> = {
  low: { label: "Low", description: "Fast answers, less depth" },
  medium: { label: "Medium", description: "Balanced speed and quality" },
  high: { label: "High", description: "Deeper reasoning, slower" },
  xhigh: { label: "Extra high", description: "The deepest reasoning, slowest" },
};

const PROVIDER_NAMES = new Map([
  ["claude", "Claude"],
  ["anthropic", "Claude"],
  ["google", "Google"],
  ["gemini", "Google"],
  ["xai", "xAI"],
  ["grok", "xAI"],
]);

export function effectiveBackend(app: Pick<AppPreferences, "localRuntime">): InferenceBackend {
  return app.localRuntime === "ollama" ? "ollama" : "agent";
}

export function effortLabel(level: string): string {
  return EFFORT_TEXTS[EFFORT_LEVELS.find((known) => known === level) ?? "medium"].label;
}

/** The offered levels that a model allows, in order; all that are offered when it names none. */
export function allowedEfforts(
  offered: readonly ReasoningEffort[],
  allowed: readonly string[] = [],
): readonly ReasoningEffort[] {
  if (allowed.length === 0) return offered;
  return EFFORT_LEVELS.filter((level) => offered.includes(level) && allowed.includes(level));
}

export function providerDisplayName(provider: string): string {
  return PROVIDER_NAMES.get(provider.trim().toLowerCase()) ?? "OpenAI";
}

export function initialOf(name: string): string {
  return ([...name.trim()][0] ?? "").toUpperCase();
}

/** The profile's badge: the first letters of the name's first two words, or "U" for none. */
export function nameInitials(name: string): string {
  return name.split(" ").filter(Boolean).slice(0, 2).map(initialOf).join("") || "U";
}

export function displayName({ name, preferredName }: SettingsGroups["profile"]): string {
  return name.trim() || preferredName.trim() || "You";
}

/** With no name of the user's own, and with the name "You" too, the letter is the profile's avatar. */
export function avatarLetter(profile: SettingsGroups["profile"]): string {
  const name = displayName(profile);
  return name === "You" ? initialOf(profile.avatar) || "U" : initialOf(name);
}
