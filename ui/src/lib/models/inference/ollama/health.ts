import { ollamaErrors } from "@/lib/platform/errors";
import { forgetInstallStatus, installStatus, listTags, unreachableError } from "./client";

export type OllamaHealth =
  | { status: "ready"; modelCount: number }
  | { status: "no-models" }
  | { status: "not-installed" }
  | { status: "not-running"; installKnown: boolean };

const PROBE_LIFE_MS = 10_000;

let latest: { health: Promise<OllamaHealth>; expiresAt: number } | undefined;

async function probe(): Promise<OllamaHealth> {
  try {
    const { length } = await listTags();
    return length > 0 ? { status: "ready", modelCount: length } : { status: "no-models" };
  } catch {
    const install = await installStatus();
    if (install === "not-installed") return { status: "not-installed" };
    return { status: "not-running", installKnown: install === "installed" };
  }
}

/** Callers share a probe while it runs and for a few seconds after. */
export function probeOllama(): Promise<OllamaHealth> {
  if (!latest || Date.now() >= latest.expiresAt) {
    const started = (latest = { health: probe(), expiresAt: Infinity });
    void started.health.then(() => (started.expiresAt = Date.now() + PROBE_LIFE_MS));
  }
  return latest.health;
}

export function resetOllamaHealth(): void {
  latest = undefined;
  forgetInstallStatus();
}

export async function ensureRuntimeReady(): Promise<void> {
  const health = await probeOllama();
  if (health.status === "no-models") throw ollamaErrors.noModels();
  if (health.status === "not-installed") throw unreachableError("not-installed");
  if (health.status === "not-running") throw unreachableError(health.installKnown ? "installed" : "unknown");
}
