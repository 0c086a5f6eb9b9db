import type { AttachmentPolicy } from "@/lib/composer/attachments/kinds";
import { useKnownModels } from "@/lib/models/inference";
import { hasAudio, hasVision } from "@/lib/models/inference/ollama";
import { useSettings } from "@/lib/settings";

export function useAttachmentPolicy(modelId: string): AttachmentPolicy {
  const local = useSettings(({ app }) => app.localRuntime === "ollama");
  const inspects = useSettings(({ capabilities }) => capabilities.enableImageInspection);
  const formats = useKnownModels().find((model) => model.id === modelId)?.attachmentFormats;
  if (local) return { pictures: hasVision(modelId), audio: hasAudio(modelId) };
  return { pictures: inspects, audio: true, formats, inspectionOff: !inspects };
}
