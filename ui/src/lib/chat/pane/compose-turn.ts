// From the open chat and a new message to the request that the agent answers.
import { avatarIdOfChat } from "@/lib/chat/store";
import type { ChatMessage, ChatSummary } from "@/lib/platform/cloud";
import { ERROR_TEXTS, isOffline } from "@/lib/platform/errors";
import type { ChatAttachment } from "@/lib/models/inference/request";
import { useModelAvailability } from "@/lib/models/availability";
import { memoryProblem } from "@/lib/models/memory-check";
import { currentBackend } from "@/lib/settings";
import type { ChatTurnRequest } from "../agent/turn";
import { defaultPrompt, reattachImages } from "../attachments";
import { activeModelRequest, historyOf } from "../history";
import { expandSkillCommand } from "../skills";
import { TurnRefusal } from "@/lib/platform/errors";

async function checkBackend(): Promise<void> {
  if (currentBackend() !== "ollama") {
    if (isOffline()) throw new TurnRefusal(ERROR_TEXTS.offline);
    return;
  }
  const { status } = useModelAvailability.getState();
  if (status === "runtime-unavailable" || status === "catalog-unavailable") {
    throw new TurnRefusal("Download or start a local model, or switch to a cloud backend, then try again.");
  }
  const shortage = await memoryProblem(activeModelRequest().model);
  if (shortage) throw new TurnRefusal(shortage.message);
}

/** `earlier` ends before the new message, which travels as the text. The local client applies the device budget. */
export async function composeTurn(
  chat: ChatSummary,
  earlier: ChatMessage[],
  text: string,
  attachments: ChatAttachment[],
): Promise<Omit<ChatTurnRequest, "signal">> {
  await checkBackend();
  const lastImages =
    earlier.findLast(({ generatedImages }) => generatedImages?.length)?.generatedImages ?? [];
  return {
    request: {
      ...activeModelRequest(),
      attachments: [...attachments, ...(await reattachImages(lastImages))],
      projectId: chat.projectId,
      avatarId: avatarIdOfChat(chat.id),
    },
    text: text ? await expandSkillCommand(text) : defaultPrompt(attachments),
    priorMessages: historyOf(earlier),
    enableImageTool: true,
    conversationKey: chat.id,
    attachments,
  };
}
