import { beforeEach, expect, test, vi } from "vitest";
import {
  deferred,
  type FakeBridge,
  installFakeBridge,
  installMemoryStorage,
  installScriptedService,
  type ScriptedService,
} from "@/testing";
import { avatarLetter, nameInitials } from "./labels";
import { normalizeSettings } from "./normalize";
import { DEFAULT_APPEARANCE } from "./theme";

let bridge: FakeBridge;
let service: ScriptedService;
let storage: Map<string, string>;

beforeEach(() => {
  bridge = installFakeBridge();
  service = installScriptedService();
  storage = installMemoryStorage();
});

async function loadPage() {
  vi.resetModules();
  return { ...(await import("../../settings/store")), ...(await import("../../settings/account-settings")) };
}

test.each([
  ["capabilities", "maxHelpers", [20, "7", "many"], [12, 7, 6]],
  ["app", "maxOutputTokens", [1249, 1250, 50_000, null], [1200, 1300, 20_000, 3500]],
  ["app", "startupScreen", ["Home", "Elsewhere"], ["Chat", "Last used"]],
  ["app", "codingEngine", ["default", "codex"], ["brisel", "codex"]],
  ["app", "saveHistory", [false, "false"], [false, true]],
  ["memory", "maxContextTokens", [999, 1000.4], [200_000, 1000]],
] as const)("a stored %s.%s is made to fit", (group, field, stored, loaded) => {
  const read = (value: unknown) =>
    Reflect.get(normalizeSettings({ [group]: { [field]: value } }, DEFAULT_APPEARANCE)[group], field);
  expect(stored.map(read)).toEqual(loaded);
});

test.each([
  [
    { theme: "dark", density: "compact" },
    { theme: "dark", density: "compact" },
  ],
  [
    { theme: "high-contrast", density: "cozy" },
    { theme: "high-contrast", density: "cozy" },
  ],
  [
    { theme: "", density: 2 },
    { theme: "dark", density: "compact" },
  ],
])("a stored theme and density are kept unless empty, else the page's stand: %j", (stored, loaded) => {
  const page = { theme: "dark", accent: "teal", density: "compact" } as const;
  expect(normalizeSettings(stored, page)).toMatchObject(loaded);
});

test("unknown fields survive a load and obsolete ones do not, nor strays among the instruction switches", () => {
  const loaded = normalizeSettings(
    {
      future: { a: 1 },
      mcpServers: [],
      accent: "ember",
      instructions: { disabled: ["rule", 3], importExternal: true, stray: 1 },
    },
    DEFAULT_APPEARANCE,
  );
  expect(loaded).toMatchObject({ future: { a: 1 }, accent: "zuvo" });
  expect(loaded).not.toHaveProperty("mcpServers");
  expect(loaded.instructions).toEqual({ disabled: ["rule"], importExternal: true });
});

test("a change after a failed load is applied to the stored record, not saved over it", async () => {
  const { settingsStore } = await loadPage();
  bridge.fail("settings_get", "The store is busy.");
  await settingsStore.hydrate();
  settingsStore.updateApp({ panelLayout: "mirrored" });
  await settingsStore.hydrate();
  expect(bridge.callsOf("settings_set")).toEqual([]);

  bridge.answer("settings_get", { theme: "dark", app: { codingEngine: "codex" } });
  settingsStore.updateTime({ soundAlerts: true });
  await settingsStore.hydrate();
  expect(bridge.settings).toMatchObject({
    theme: "dark",
    app: { codingEngine: "codex", panelLayout: "mirrored" },
    time: { soundAlerts: true },
  });
});

test("the legacy copy wins, and goes only once the back end has it", async () => {
  storage.set("zuvo_app_settings_v1", '{"theme":"dark"}');
  bridge.fail("settings_set", "Disk full.");
  const { settingsStore } = await loadPage();
  expect((await settingsStore.hydrate()).theme).toBe("dark");
  expect(storage.has("zuvo_app_settings_v1")).toBe(true);
  bridge.answer("settings_set");
  await settingsStore.hydrate();
  expect(storage.has("zuvo_app_settings_v1")).toBe(false);
});

test("the next start begins in the appearance last shown, though the record is then only in the back end", async () => {
  bridge.answer("settings_get", { theme: "dark", accent: "teal", density: "compact" });
  await (await loadPage()).settingsStore.hydrate();

  const { settingsStore } = await loadPage();
  const { shownAppearance } = await import("./theme");
  const shown = { theme: "dark", accent: "teal", density: "compact" };
  expect(shownAppearance()).toEqual(shown);
  expect(settingsStore.get()).toMatchObject(shown);

  storage.set("zuvo_appearance_v1", '{"theme":"neon","accent":"purple"}');
  expect(shownAppearance()).toEqual({ theme: "neon", accent: "zuvo", density: "default" });
  storage.set("zuvo_appearance_v1", '{"theme":"","accent":"rose"}');
  expect(shownAppearance()).toEqual({ theme: "light", accent: "rose", density: "default" });
  // An older installation's own copy of its settings is what the back end takes over, so it comes first.
  storage.set("zuvo_app_settings_v1", '{"theme":"dark","accent":"ember"}');
  expect(shownAppearance()).toEqual({ theme: "dark", accent: "rose", density: "default" });
});

test("neither a slow write nor a slow read of the account flips the theme back", async () => {
  const [write, read] = [deferred(), deferred()];
  service.on("PATCH /user-settings", () => write.promise).on("GET /user-settings", () => read.promise);
  const { settingsStore, readAccount } = await loadPage();
  await settingsStore.hydrate();

  const reading = readAccount();
  settingsStore.setAppearance({ theme: "dark" });
  settingsStore.applyAccountSettings({ theme: "light" });
  expect(settingsStore.get().theme).toBe("dark");

  write.resolve({});
  await vi.waitUntil(() => {
    settingsStore.applyAccountSettings({ accent: "rose" });
    return settingsStore.get().accent === "rose";
  }, 20_000);
  read.resolve({ theme: "light" });
  expect(await reading).toBeUndefined();
});

test("each backend keeps its model, and a local one is never told to the account", async () => {
  const { settingsStore } = await loadPage();
  await settingsStore.hydrate();
  settingsStore.setInferenceBackend("ollama");
  settingsStore.setActiveModel({ provider: "ollama", modelId: "qwen", label: "Qwen" });
  settingsStore.updateApp({ defaultModelId: "qwen", panelLayout: "mirrored" });
  settingsStore.setInferenceBackend("agent");
  settingsStore.setActiveModel({ provider: "openai", modelId: "hosted", label: "Hosted" });
  settingsStore.setInferenceBackend("ollama");

  expect(settingsStore.get().model.activeModelId).toBe("qwen");
  await expect.poll(() => service.requests.map(({ body }) => body)).toEqual([{ defaultModelId: "hosted" }]);
});

test.each([
  [{ name: "ada lovelace", preferredName: "", avatar: "Z" }, "A"],
  [{ name: " ", preferredName: "bo", avatar: "Z" }, "B"],
  [{ name: "", preferredName: "", avatar: "zed" }, "Z"],
  [{ name: "You", preferredName: "", avatar: "q" }, "Q"],
  [{ name: "", preferredName: "", avatar: "" }, "U"],
])("the avatar letter of %o is %s", (names, letter) => {
  expect(avatarLetter({ ...normalizeSettings({}, DEFAULT_APPEARANCE).profile, ...names })).toBe(letter);
});

test.each([
  ["Ada Lovelace", "AL"],
  ["grace brewster  murray hopper", "GB"],
  ["  plato ", "P"],
  ["", "U"],
  ["   ", "U"],
])("the profile's initials of %j are %s", (name, initials) => {
  expect(nameInitials(name)).toBe(initials);
});
