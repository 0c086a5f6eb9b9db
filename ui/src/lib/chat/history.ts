import type { ChatMessage } from "@/lib/platform/cloud";
import type { ContextMessage, ModelRequest } from "@/lib/models/inference/request";
import { settingsStore } from "@/lib/settings";

const IMAGE_ONLY_REPLY = "A generated image from this reply is attached.";

export function historyOf(messages: readonly ChatMessage[]): ContextMessage[] {
  return messages.flatMap(({ role, content, generatedImages }) => {
    if (content.trim()) return [{ role, content }];
    return generatedImages?.length ? [{ role, content: IMAGE_ONLY_REPLY }] : [];
  });
}

export function activeModelRequest(): ModelRequest {
  const { model, app } = settingsStore.get();
  return {
    provider: model.activeProvider,
    model: model.activeModelId,
    mode: "chat",
    maxOutputTokens: app.maxOutputTokens,
  };
}
