import { listTags, normalizeTag, tagId } from "@/lib/models/inference/ollama";
import { ipcClient, type SystemSnapshot } from "@/lib/platform/ipc";
import { currentBackend, settingsStore } from "@/lib/settings";
import { memoryFinding } from "./memory-fit";

/** Taking a snapshot samples the processor for a while, which a message should wait for only now and then. */
const SNAPSHOT_LIFE_MS = 8000;

let lastSnapshot: { takenAt: number; system: Promise<SystemSnapshot | undefined> } | undefined;

function recentSnapshot(): Promise<SystemSnapshot | undefined> {
  if (!lastSnapshot || Date.now() - lastSnapshot.takenAt > SNAPSHOT_LIFE_MS)
    lastSnapshot = { takenAt: Date.now(), system: ipcClient.system.snapshot().catch(() => undefined) };
  return lastSnapshot.system;
}

/** Why the local model should not be asked now. Checked only while optimising for the device. */
export async function memoryProblem(
  modelId: string,
): Promise<{ title: string; message: string } | undefined> {
  if (currentBackend() !== "ollama" || !settingsStore.get().app.ollamaOptimizeForDevice) return undefined;
  const [system, tags] = await Promise.all([recentSnapshot(), listTags().catch(() => [])]);
  return (
    system &&
    memoryFinding(tags.find((tag) => normalizeTag(tagId(tag)) === normalizeTag(modelId))?.size, system)
  );
}
