import { describeThrown } from "@/lib/platform/errors";
import type { MessageImage } from "@/lib/base/images";
import { asRecord, parseJson, trimmedText } from "@/lib/base/json";
import { generateImage, readGeneratedImage } from "../tools/image";
import { Chips, KIND_LABELS } from "./chips";
import type { ChatTurnRequest, ChatTurnResult } from "./turn";
import { reportToolFailure } from "./turn-tools";

/** The image, or the text that says why there is none. */
async function draw({ text, request }: ChatTurnRequest, turnId: string): Promise<MessageImage | string> {
  if (!text.trim()) return "Describe the image you want to generate.";
  try {
    const answer = await generateImage({ prompt: text }, { model: request.model, turnId });
    const { message, error } = asRecord(parseJson(answer));
    return (
      readGeneratedImage(answer) ?? trimmedText(message) ?? trimmedText(error) ?? "Image generation failed."
    );
  } catch (error) {
    reportToolFailure(error, "generate_image", "chat-agent/ollama-image");
    return describeThrown(error, "Image generation failed");
  }
}

/** The turn of a local model that can only draw: the whole message is its prompt. */
export async function runDirectImageTurn(turn: ChatTurnRequest, turnId: string): Promise<ChatTurnResult> {
  const chips = new Chips(turn.onStepsChange);
  const endChip = chips.start("generate_image", KIND_LABELS.generate_image);
  const drawn = await draw(turn, turnId);
  if (typeof drawn === "string") endChip("error");
  else turn.onGeneratedImage?.(drawn);
  turn.onDelta?.("");
  chips.clear();
  const outcome = typeof drawn === "string" ? { text: drawn, images: [] } : { text: "", images: [drawn] };
  return { ...outcome, files: [], runs: [], usage: { backend: "ollama" } };
}
