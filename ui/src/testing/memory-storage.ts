import { onTestFinished, vi } from "vitest";

/** Gives the test an empty local storage, also where there is no page. The map is its contents. */
export function installMemoryStorage(): Map<string, string> {
  const entries = new Map<string, string>();
  vi.stubGlobal("localStorage", {
    getItem: (key: string) => entries.get(key) ?? null,
    setItem: (key: string, value: string) => void entries.set(key, value),
    removeItem: (key: string) => void entries.delete(key),
    clear: () => entries.clear(),
  });
  onTestFinished(() => void vi.unstubAllGlobals());
  return entries;
}
