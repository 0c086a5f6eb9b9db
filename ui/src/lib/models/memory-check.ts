import { listTags, normalizeTag, tagId } from "@/lib/inference/ollama";
import { ipcClient } from "@/lib/ipc";
import { currentBackend, settingsStore } from "@/lib/settings";
import { memoryFinding } from "./memory-fit";

/** Why the local model should not be asked now. Checked only while optimising for the device. */
export async function memoryProblem(modelId: string): Promise<string | undefined> {
  if (currentBackend() !== "ollama" || !settingsStore.get().app.ollamaOptimizeForDevice) return undefined;
  const [system, tags] = await Promise.all([
    ipcClient.system.snapshot().catch(() => undefined),
    listTags().catch(() => []),
  ]);
  return (
    system &&
    memoryFinding(tags.find((tag) => normalizeTag(tagId(tag)) === normalizeTag(modelId))?.size, system)
      ?.message
  );
}
