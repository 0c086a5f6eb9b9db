/** Brings the profile and the settings that follow the account to this device. */
import { serviceJson } from "@/lib/platform/cloud";
import { asRecord, asText, trimmedText, withoutAbsent } from "@/lib/base/json";
import { initialOf, type SettingsGroups, settingsStore } from "@/lib/settings";
import { readAccount } from "@/lib/settings/account-settings";

const POLL_INTERVAL_MS = 15_000;

function updateProfile(patch: Partial<SettingsGroups["profile"]>): void {
  const { name, preferredName } = { ...settingsStore.get().profile, ...withoutAbsent(patch) };
  settingsStore.updateProfile({ ...withoutAbsent(patch), avatar: initialOf(name || preferredName || "U") });
}

async function loadIdentity(): Promise<void> {
  const user = asRecord(await serviceJson("/agent/v1/auth/me"));
  const name = trimmedText(user.name);
  updateProfile({
    email: asText(user.email),
    name,
    preferredName: settingsStore.get().profile.preferredName || name,
  });
}

async function loadPersonalization(): Promise<void> {
  const { nickname, occupation, aboutYou } = asRecord(await serviceJson("/personalization"));
  updateProfile({
    preferredName: trimmedText(nickname),
    role: asText(occupation),
    instructions: asText(aboutYou),
  });
}

/** `checkModel` runs once the account's preferences have come, which may name a model of their own. */
export function startAccountSync(checkModel: () => unknown): () => void {
  // The preferences are taken once, from the first reading that neither fails nor overlaps a change.
  let hasPreferences = false;
  async function read(): Promise<void> {
    const account = await readAccount().catch(() => undefined);
    if (!account) return;
    if (hasPreferences) return settingsStore.applyAccountSettings(account);
    settingsStore.applyCloudSettings(account);
    hasPreferences = true;
    checkModel();
  }
  const followAccount = () => document.hidden || read();

  void Promise.allSettled([loadIdentity(), read(), loadPersonalization()]);
  const timer = setInterval(followAccount, POLL_INTERVAL_MS);
  window.addEventListener("focus", followAccount);
  document.addEventListener("visibilitychange", followAccount);
  return () => {
    clearInterval(timer);
    window.removeEventListener("focus", followAccount);
    document.removeEventListener("visibilitychange", followAccount);
  };
}
