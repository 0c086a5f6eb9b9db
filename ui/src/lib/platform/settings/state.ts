/** The record in memory, and how it is loaded from and saved to the back end. */
import { create } from "zustand";
import { settings as settingsIpc } from "@/lib/platform/ipc/areas/system";
import { isRecord } from "@/lib/base/json";
import { readStoredJson, writeStored } from "@/lib/base/storage";
import { normalizeSettings } from "./normalize";
import { type AppSettings, LEGACY_KEY } from "./record";
import { applyAppearance, shownAppearance } from "./theme";

type Change = (current: AppSettings) => AppSettings;

/** `useSettings((settings) => settings.app.saveHistory)` draws a view again when that value changes. */
export const useSettings = create<AppSettings>(() =>
  normalizeSettings(readStoredJson(LEGACY_KEY), shownAppearance()),
);

applyAppearance(useSettings.getState());

let loaded = false;
let loading: Promise<AppSettings> | undefined;
/** Saving before the stored record is known would overwrite it with defaults, so changes wait here. */
let waitingChanges: Change[] = [];
let lastSave: Promise<unknown> = Promise.resolve();

function publish(next: AppSettings): void {
  applyAppearance(next);
  useSettings.setState(next, true);
}

/** Commands run side by side in the back end, so saves take turns: an older one must not land last. */
function save(): Promise<boolean> {
  const saved = lastSave
    .then(() => settingsIpc.set(useSettings.getState()))
    .then(
      () => true,
      () => false,
    );
  lastSave = saved;
  return saved;
}

async function load(): Promise<void> {
  const stored = await settingsIpc.get();
  const legacy = readStoredJson(LEGACY_KEY);
  const changes = waitingChanges;
  waitingChanges = [];
  loaded = true;
  const record = normalizeSettings(isRecord(legacy) ? legacy : stored, useSettings.getState());
  publish(changes.reduce((current, change) => change(current), record));
  if ((isRecord(legacy) || changes.length > 0) && (await save())) writeStored(LEGACY_KEY, undefined);
}

/** Loads the stored record. When that fails, the one in memory stands and the next change tries again. */
export function hydrate(): Promise<AppSettings> {
  loading ??= load()
    .catch(() => {})
    .then(() => {
      loading = undefined;
      return useSettings.getState();
    });
  return loading;
}

/** A group in a patch replaces the whole group. */
export function set(patch: Partial<AppSettings> | Change): void {
  const change: Change = typeof patch === "function" ? patch : (current) => ({ ...current, ...patch });
  const next = change(useSettings.getState());
  if (next === useSettings.getState()) return;
  if (!loaded) waitingChanges.push(change);
  publish(next);
  void (loaded ? save() : hydrate());
}
