/** The few settings that follow the user's account from device to device. */
import { serviceJson } from "@/lib/platform/cloud";
import { asRecord, type JsonRecord, oneOf, trimmedText, withoutAbsent } from "@/lib/base/json";
import { effectiveBackend, initialOf } from "../platform/settings/labels";
import { normalizeGroup } from "../platform/settings/normalize";
import {
  ACCENTS,
  type AppSettings,
  CHAT_REQUEST_MODES,
  DEFAULT_EFFORTS,
  THEMES,
} from "../platform/settings/record";
import { set } from "../platform/settings/state";

const PATH = "/user-settings";

let writesInFlight = 0;
let writesEnded = 0;

export async function patchAccount(fields: JsonRecord): Promise<JsonRecord> {
  writesInFlight++;
  try {
    return asRecord(await serviceJson(PATH, { method: "PATCH", body: fields }));
  } finally {
    writesInFlight--;
    writesEnded++;
  }
}

/** The change has been made on this device already; the account catches up if it can. */
export function mirrorToAccount(fields: JsonRecord): void {
  const named = withoutAbsent(fields);
  if (Object.keys(named).length > 0) patchAccount(named).catch(() => {});
}

/** Answers nothing when a write overlapped the read, since the answer may then tell of the state before it. */
export async function readAccount(): Promise<JsonRecord | undefined> {
  const endedBefore = writesEnded;
  const account = asRecord(await serviceJson(PATH));
  return writesEnded === endedBefore && writesInFlight === 0 ? account : undefined;
}

/** Takes the account's name, theme and accent, unless a change made here is still on its way. */
export function applyAccountSettings(account: JsonRecord): void {
  if (writesInFlight > 0) return;
  set((current) => {
    const name = trimmedText(account.name) ?? current.profile.name;
    const theme = oneOf(account.theme, THEMES) ?? current.theme;
    const accent = oneOf(account.accent, ACCENTS) ?? current.accent;
    if (name === current.profile.name) {
      return theme === current.theme && accent === current.accent ? current : { ...current, theme, accent };
    }
    const avatar = current.profile.preferredName ? current.profile.avatar : initialOf(name);
    return { ...current, theme, accent, profile: { ...current.profile, name, avatar } };
  });
}

function withCloudPreferences(current: AppSettings, account: JsonRecord): AppSettings {
  const flag = (value: unknown) => oneOf(value, [true, false]);
  const preferences = withoutAbsent({
    streamResponses: flag(account.streamResponses),
    saveHistory: flag(account.saveHistory),
    chatRequestModeOverride: flag(account.chatRequestModeOverride),
    defaultModelId: trimmedText(account.defaultModelId),
    defaultEffort: oneOf(account.defaultEffort, DEFAULT_EFFORTS),
    chatRequestMode: oneOf(account.chatRequestMode, CHAT_REQUEST_MODES),
    adminDefaultChatRequestMode: oneOf(account.adminDefaultChatRequestMode, CHAT_REQUEST_MODES),
    effectiveChatRequestMode: oneOf(account.effectiveChatRequestMode, CHAT_REQUEST_MODES),
  });
  const app = normalizeGroup("app", {
    ...current.app,
    ...preferences,
    maxOutputTokens: account.maxOutputTokens,
  });
  const activeModelId =
    (effectiveBackend(app) === "agent" && app.defaultModelId) || current.model.activeModelId;
  const telemetryEnabled = flag(account.usageAnalytics) ?? current.privacy.telemetryEnabled;
  return {
    ...current,
    app,
    model: { ...current.model, activeModelId },
    privacy: { ...current.privacy, telemetryEnabled },
  };
}

/** Takes everything that the account holds. */
export function applyCloudSettings(account: JsonRecord): void {
  applyAccountSettings(account);
  set((current) => withCloudPreferences(current, account));
}
