/** What the service knows of the user: how to address them, what it remembers, where they are signed in. */
import { serviceJson, servicePath } from "@/lib/platform/cloud";
import { initialOf, settingsStore } from "@/lib/settings";

export interface AboutYou {
  nickname: string;
  occupation: string;
  aboutYou: string;
}
export interface UserPersonalization extends Partial<AboutYou> {
  baseStyleTone: string;
  memoryEnabled: boolean;
  memoryCount?: number;
}
export interface UserMemory {
  id: string;
  key: string;
  value: string;
}
export interface AccountDevice {
  kind: string;
  id: string;
  name: string;
  platform: string;
  lastLoginAt: string;
  isCurrent: boolean;
}

export const personalization = {
  get: () => serviceJson<UserPersonalization>("/personalization"),
  update: (body: Partial<UserPersonalization>) =>
    serviceJson<UserPersonalization>("/personalization", { method: "PATCH", body }),
  memories: () => serviceJson<UserMemory[]>("/memory"),
  forget: (key: string) => serviceJson(servicePath`/memory/${key}`, { method: "DELETE" }),
};

export async function saveAboutYou(about: AboutYou): Promise<UserPersonalization> {
  const saved = await personalization.update(about);
  const preferredName = saved.nickname || about.nickname;
  settingsStore.updateProfile({
    preferredName,
    role: saved.occupation || about.occupation,
    instructions: saved.aboutYou ?? about.aboutYou,
    avatar: initialOf(preferredName) || "U",
  });
  return saved;
}

/** The service keeps a platform as the application named it when it signed in. */
const PLATFORM_NAMES: Record<string, string | undefined> = {
  linux: "Linux",
  macos: "macOS",
  darwin: "macOS",
  windows: "Windows",
  win32: "Windows",
};

/** A device's platform as the user knows it: "Linux" for "linux"; a name that is not known, as it is. */
export const platformName = (platform: string) => PLATFORM_NAMES[platform.trim().toLowerCase()] ?? platform;

export const devices = {
  list: async () => (await serviceJson<{ devices: AccountDevice[] }>("/account/devices")).devices,
  signOut: ({ kind, id }: AccountDevice) =>
    serviceJson<{ current?: boolean } | undefined>(servicePath`/account/devices/${kind}/${id}/logout`, {
      method: "POST",
    }),
};
