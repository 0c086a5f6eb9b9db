import { useEffect } from "react";
import { create } from "zustand";
import { apiBase } from "@/lib/platform/cloud";
import { type FlagsResult, ipcClient } from "@/lib/platform/ipc";

const REFRESH_MS = 300_000;

const DEFAULT_FLAGS = {
  prompt_caching: true,
  agent_terminal: true,
  context_meter: true,
  brisel_engine: false,
  checkpoints: true,
};

export type FeatureFlag = keyof typeof DEFAULT_FLAGS;

const useFlags = create(() => DEFAULT_FLAGS);
let started = false;

async function take(answer: Promise<FlagsResult>): Promise<void> {
  const result = await answer.catch(() => undefined);
  if (!result) return;
  const next = { ...DEFAULT_FLAGS, ...result.flags };
  const known = Object.keys(DEFAULT_FLAGS) as FeatureFlag[];
  if (known.some((flag) => next[flag] !== useFlags.getState()[flag])) useFlags.setState(next, true);
}

async function startLoading(): Promise<void> {
  if (started) return;
  started = true;
  const refresh = () => take(ipcClient.flags.get(apiBase()));
  await take(ipcClient.flags.cached());
  await refresh();
  setInterval(refresh, REFRESH_MS);
}

/** The flags are loaded when the first view asks for one. */
export function useFeatureFlag(flag: FeatureFlag): boolean {
  useEffect(() => void startLoading(), []);
  return useFlags((flags) => flags[flag]);
}
