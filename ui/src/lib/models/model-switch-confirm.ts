// Another model cannot use the prompt cache that a conversation has built up, so switching asks first.
import { readStored, writeStored } from "@/lib/base/storage";

const SKIP_KEY = "zuvo.modelSwitchConfirm.skip";
const CACHE_LIFE_MS = 3_600_000;

export const MODEL_SWITCH_COPY = {
  title: "Switch model?",
  body: (model: string) =>
    `${model} will re-read the whole session on your next message, which uses more of your usage.`,
  checkbox: "Don’t ask again",
  cancel: "Cancel",
  confirm: "Switch model",
};

interface PastMessage {
  role?: string;
  sender?: string;
  createdAt?: number;
  usage?: { cacheReadTokens?: number; cacheWriteTokens?: number };
}

export const readModelSwitchSkip = () => readStored(SKIP_KEY) === "1";

export function writeModelSwitchSkip(skip: boolean): void {
  writeStored(SKIP_KEY, skip ? "1" : undefined);
}

export function hasWarmCache(messages: readonly PastMessage[], now = Date.now()): boolean {
  const reply = messages.findLast(({ role, sender, usage }) => (role ?? sender) === "assistant" && usage);
  const { cacheReadTokens = 0, cacheWriteTokens = 0 } = reply?.usage ?? {};
  return cacheReadTokens + cacheWriteTokens > 0 && now - (reply?.createdAt ?? now) <= CACHE_LIFE_MS;
}

export function needsSwitchConfirm(warmCache: boolean, currentModelId: string, nextModelId: string): boolean {
  return warmCache && currentModelId !== "" && nextModelId !== currentModelId && !readModelSwitchSkip();
}
