import { afterEach, expect, test, vi } from "vitest";
import { chatErrorText } from "@/lib/platform/errors";
import type { CatalogueModel } from "@/lib/models/inference";
import type { RunStartRequest } from "@/lib/platform/ipc";
import { settingsStore } from "@/lib/settings";
import { installFakeBridge } from "@/testing";
import { startManagedRun } from "./request";

vi.mock("@/lib/models/inference", async (original) => ({
  ...(await original<object>()),
  knownModels: (): CatalogueModel[] => [
    { id: "gemini-flash", version: "Gemini Flash", supportsTools: false } as CatalogueModel,
  ],
}));
vi.mock("@/lib/models/inference/ollama", async (original) => ({
  ...(await original<object>()),
  ensureRuntimeReady: async () => {},
  supportsTools: () => false,
}));

afterEach(() => settingsStore.setInferenceBackend("agent"));

const projectRun = (model: string) =>
  ({ runId: "r", conversationId: "c", workspaceRoot: "/project", model: { model } }) as RunStartRequest;

test("a model that cannot use tools is named in the run's error, whatever its maker", async () => {
  installFakeBridge();
  const cloud = await startManagedRun(projectRun("gemini-flash")).catch(chatErrorText);
  expect(cloud).toBe(
    "Gemini Flash can't use tools, so it can't work on a project. Pick another model, or use Chat.",
  );

  settingsStore.setInferenceBackend("ollama");
  const local = await startManagedRun(projectRun("gemma3:4b")).catch(chatErrorText);
  expect(local).toBe(
    "gemma3:4b can't use tools, so it can't run coding tasks. Pick a tool-capable model, or use Chat instead.",
  );
});
