import { type EngineId, ipcClient } from "@/lib/platform/ipc";
import { trimmedText } from "@/lib/base/json";
import { clearComposerModelOverrides } from "@/lib/session/composers";
import { applyAccountSettings, applyCloudSettings, mirrorToAccount, patchAccount } from "./account-settings";
import { effectiveBackend, initialOf } from "../platform/settings/labels";
import { normalizeGroup } from "../platform/settings/normalize";
import type {
  Appearance,
  AppPreferences,
  AppSettings,
  InferenceBackend,
  ModelChoice,
  SettingsGroups,
} from "../platform/settings/record";
import { hydrate, set, useSettings } from "../platform/settings/state";

const AGENT_TERMINAL_CAP = 10;
const NO_MODEL: ModelChoice = { provider: "", modelId: "", label: "" };

const get = useSettings.getState;

/** The inference backend in use now. */
export const currentBackend = () => effectiveBackend(get().app);

function merged<Group extends keyof SettingsGroups>(
  current: AppSettings,
  group: Group,
  patch: Partial<SettingsGroups[Group]>,
): AppSettings {
  return { ...current, [group]: normalizeGroup(group, { ...current[group], ...patch }) };
}

function updaterOf<Group extends keyof SettingsGroups>(group: Group) {
  return (patch: Partial<SettingsGroups[Group]>) => set((current) => merged(current, group, patch));
}

function withActiveModel(current: AppSettings, { provider, modelId, label }: ModelChoice): AppSettings {
  return merged(current, "model", {
    activeProvider: provider,
    activeModelId: modelId,
    activeModelLabel: label,
  });
}

function remembering(
  current: AppSettings,
  backend: InferenceBackend,
  choice: ModelChoice | undefined,
): AppSettings {
  return merged(current, "app", { modelByBackend: { ...current.app.modelByBackend, [backend]: choice } });
}

export function sendTerminalCaps(): void {
  ipcClient.terminal.setCaps(get().app.maxUserTerminals, AGENT_TERMINAL_CAP).catch(() => {});
}

function updateApp(patch: Partial<AppPreferences>): void {
  updaterOf("app")(patch);
  const { streamResponses, saveHistory, maxOutputTokens, defaultEffort } = patch;
  const defaultModelId = currentBackend() === "ollama" ? undefined : patch.defaultModelId;
  mirrorToAccount({ streamResponses, saveHistory, maxOutputTokens, defaultEffort, defaultModelId });
  if ("maxUserTerminals" in patch) sendTerminalCaps();
}

/** Every change shows at once and is saved in the background. */
export const settingsStore = {
  get,
  set,
  hydrate,
  subscribe: useSettings.subscribe,
  applyAccountSettings,
  applyCloudSettings,
  updateApp,
  updateProfile: updaterOf("profile"),
  updateModel: updaterOf("model"),
  updateCapabilities: updaterOf("capabilities"),
  updateTime: updaterOf("time"),
  updatePermissions: updaterOf("permissions"),
  updateMemory: updaterOf("memory"),

  updatePrivacy(patch: Partial<SettingsGroups["privacy"]>): void {
    updaterOf("privacy")(patch);
    mirrorToAccount({ usageAnalytics: patch.telemetryEnabled });
  },

  setAppearance(patch: Partial<Appearance>): void {
    set(patch);
    mirrorToAccount({ theme: patch.theme, accent: patch.accent });
  },

  /** Rejects when the account did not take the name. */
  async saveAccountName(given: string): Promise<void> {
    const name = trimmedText((await patchAccount({ name: given })).name) ?? given;
    updaterOf("profile")({ name, avatar: initialOf(name) });
  },

  /** Rejects when the account did not take the change. */
  async updateChatRequestMode(
    patch: Partial<Pick<AppPreferences, "chatRequestMode" | "chatRequestModeOverride">>,
  ): Promise<void> {
    applyCloudSettings(await patchAccount(patch));
  },

  setActiveModel({ provider, modelId, label }: ModelChoice): void {
    const backend = currentBackend();
    const choice = { provider, modelId, label };
    set((current) => remembering(withActiveModel(current, choice), backend, choice));
    if (backend === "agent") updateApp({ defaultModelId: modelId });
  },

  forgetActiveModel(backend: InferenceBackend): void {
    set((current) => {
      const forgotten = remembering(current, backend, undefined);
      return backend === effectiveBackend(current.app) ? withActiveModel(forgotten, NO_MODEL) : forgotten;
    });
  },

  setInferenceBackend(backend: InferenceBackend): void {
    if (backend === currentBackend()) return;
    set((current) => {
      const { activeProvider: provider, activeModelId: modelId, activeModelLabel: label } = current.model;
      const left = modelId
        ? remembering(current, effectiveBackend(current.app), { provider, modelId, label })
        : current;
      const switched = merged(left, "app", { localRuntime: backend === "ollama" ? "ollama" : "off" });
      return withActiveModel(switched, switched.app.modelByBackend[backend] ?? NO_MODEL);
    });
    clearComposerModelOverrides();
  },

  setCodingEngine: (codingEngine: EngineId) => updateApp({ codingEngine }),

  setInstructionEnabled(id: string, on: boolean): void {
    set((current) => {
      const others = current.instructions.disabled.filter((disabled) => disabled !== id);
      return merged(current, "instructions", { disabled: on ? others : [...others, id] });
    });
  },

  setImportExternalSkills: (importExternal: boolean) => updaterOf("instructions")({ importExternal }),
};
