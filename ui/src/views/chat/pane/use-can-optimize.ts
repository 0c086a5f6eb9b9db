import { effectiveBackend, useSettings } from "@/lib/settings";

export const useCanOptimize = () =>
  useSettings(({ app }) => effectiveBackend(app) === "ollama" && !app.ollamaOptimizeForDevice);
