import { createContext, useContext } from "react";
import { OLLAMA_PROVIDER_LABEL } from "@/lib/platform/errors";
import { displayLabel, tagId, useLocalModels } from "@/lib/models/inference/ollama";
import {
  isSameModel,
  isUnderWay,
  pauseDownload,
  startDownload,
  useDownloads,
} from "@/lib/models/local-models/downloads";
import { effectiveBackend, settingsStore, useSettings } from "@/lib/settings";
import { attempt } from "../parts";

/** What the page has found out about this computer and its Ollama. */
export const MachineContext = createContext<{ ready: boolean; memoryMb?: number; version?: string }>({
  ready: false,
});
export const useMachine = () => useContext(MachineContext);

/** Answers a function that tells how a model reference stands on this computer. */
export function useModelStanding() {
  const models = useLocalModels((state) => state.models);
  const downloads = useDownloads((state) => state.items);
  const activeId = useSettings(({ app, model }) =>
    effectiveBackend(app) === "ollama" ? model.activeModelId : "",
  );
  return (reference: string) => {
    const installed = models.find((tag) => isSameModel(tagId(tag), reference));
    const download = downloads.find(
      ({ model, status }) => status !== "done" && isSameModel(model, reference),
    );

    /** Uses the model if it is there, else starts, pauses or resumes its download. */
    function act(): void {
      if (installed) {
        settingsStore.setInferenceBackend("ollama");
        settingsStore.setActiveModel({
          provider: OLLAMA_PROVIDER_LABEL,
          modelId: tagId(installed),
          label: displayLabel(installed),
        });
      } else if (isUnderWay(download)) pauseDownload(reference);
      else void attempt("Could not start the download", async () => startDownload(reference));
    }
    return { installed, download, inUse: installed !== undefined && isSameModel(activeId, reference), act };
  };
}
