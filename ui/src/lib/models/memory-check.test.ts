import { afterEach, expect, test, vi } from "vitest";
import { settingsStore } from "@/lib/settings";
import { installFakeBridge } from "@/testing";
import { memoryProblem } from "./memory-check";

afterEach(() => vi.useRealTimers());

test("weighs a local model against a snapshot of the memory that is taken at most every 8 seconds", async () => {
  vi.useFakeTimers({ toFake: ["Date"] });
  const bridge = installFakeBridge();
  const tags = { models: [{ name: "big:70b", size: 40 * 1024 ** 3 }] };
  bridge.on("ollama_http", () => ({ status: 200, body: JSON.stringify(tags) }));
  const memory = { memoryTotalMb: 16_384, memoryFreeMb: 8000, memoryUsedMb: 8384, memoryUsedPercent: 51 };
  bridge.answer("get_system_snapshot", memory);
  settingsStore.updateApp({ localRuntime: "ollama", ollamaOptimizeForDevice: true });

  const tooLarge = {
    title: "Model too large for this PC",
    message:
      "Needs ~48.0 GB RAM to run; this computer has 16 GB. Choose a smaller model in Settings → Local models.",
  };
  expect(await memoryProblem("big:70b")).toEqual(tooLarge);
  vi.advanceTimersByTime(7000);
  expect(await memoryProblem("big:70b")).toEqual(tooLarge);
  expect(bridge.callsOf("get_system_snapshot")).toHaveLength(1);
  vi.advanceTimersByTime(2000);
  await memoryProblem("big:70b");
  expect(bridge.callsOf("get_system_snapshot")).toHaveLength(2);
});
