import type { AttachmentPolicy } from "@/lib/composer/attachments/kinds";
import { ensureModelCatalogue, knownModels, useKnownModels } from "@/lib/models/inference";
import { hasAudio, hasVision } from "@/lib/models/inference/ollama";
import { useSettings } from "@/lib/settings";

/** How old the catalogue's list of the kinds that a model accepts may be when a file is checked against it. */
const FORMATS_FRESH_MS = 30_000;

export function useAttachmentPolicy(modelId: string): AttachmentPolicy {
  const local = useSettings(({ app }) => app.localRuntime === "ollama");
  const inspects = useSettings(({ capabilities }) => capabilities.enableImageInspection);
  const formats = useKnownModels().find((model) => model.id === modelId)?.attachmentFormats;
  if (local) return { pictures: hasVision(modelId), audio: hasAudio(modelId) };

  const policyWith = (listed?: readonly string[]) => ({
    pictures: inspects,
    audio: true,
    formats: listed,
    inspectionOff: !inspects,
  });
  return {
    ...policyWith(formats),
    async refreshed() {
      await ensureModelCatalogue(FORMATS_FRESH_MS);
      return policyWith(knownModels().find((model) => model.id === modelId)?.attachmentFormats);
    },
  };
}
