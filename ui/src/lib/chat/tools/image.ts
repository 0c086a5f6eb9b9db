import type { MessageImage } from "@/lib/base/images";
import { generateLocalImage } from "@/lib/models/inference/ollama/images";
import { hasImage, imageRefusalText } from "@/lib/models/inference/ollama/models";
import { asRecord, type JsonRecord, parseJson, trimmedText, withoutAbsent } from "@/lib/base/json";
import { currentBackend, settingsStore } from "@/lib/settings";
import { callHostedTool } from "./web";

const VISUAL_WORD =
  /\b(?:chart|graph|diagram|infographic|flowchart|mind ?map|timeline|ax[ie]s|scatter|plot|visuali[sz]ation|icon|logo|map|figure|render|3d|sketch|drawing|image of|picture of|photo|screenshot|mockup|blueprint|schematic|histogram|heatmap|dashboard)\b|\b(?:illustrat|photoreal)/i;

const promptOf = (args: JsonRecord) => String(args.prompt ?? args.description ?? args.text ?? "").trim();

/** Small models hand prose to the image tool. Answers what to tell the model when this looks like that. */
export function imagePromptRefusal(args: JsonRecord): string | undefined {
  const prompt = promptOf(args);
  if (!prompt) {
    return "Empty image prompt. If the user wanted text (paragraph, draft, rewrite), write it in your chat reply — do not call generate_image.";
  }
  const longSentences = prompt.split(/[.!?]+/).filter((sentence) => sentence.trim().length > 24).length;
  const readsAsProse = prompt.length > 320 || (prompt.length > 180 && longSentences >= 2);
  return readsAsProse && !VISUAL_WORD.test(prompt)
    ? "WRONG_TOOL: This prompt reads like paragraph prose, not a visual image spec. Respond with the full text in your chat message instead. Use generate_image only when the user wants a chart, diagram, illustration, or picture."
    : undefined;
}

export function generateHostedImage(
  request: { prompt: string; caption?: string; size?: string },
  turnId?: string,
) {
  return callHostedTool("generate-image", request, turnId);
}

/** Answers a JSON text: an image for `readGeneratedImage`, or an error for the model. */
export async function generateImage(
  args: JsonRecord,
  { model, turnId }: { model: string; turnId?: string },
): Promise<string> {
  const prompt = promptOf(args);
  const caption = trimmedText(args.caption ?? args.title ?? args.label);
  const size = trimmedText(args.size);
  if (!prompt) {
    const message = 'Include non-empty "prompt" in arguments.';
    return JSON.stringify({ error: "INVALID_GENERATE_IMAGE", message, receivedKeys: Object.keys(args) });
  }
  if (currentBackend() === "ollama") {
    if (hasImage(model))
      return JSON.stringify({ ok: true, ...(await generateLocalImage(model, prompt, size)), caption });
    if (!settingsStore.get().app.localRuntimeHostedTools) {
      return JSON.stringify({ error: "NO_IMAGE_CAPABILITY", message: imageRefusalText(model) });
    }
  }
  return generateHostedImage({ prompt, caption, size }, turnId);
}

export function readGeneratedImage(answer: string): MessageImage | undefined {
  const fields = asRecord(parseJson(answer));
  const image = withoutAbsent({
    url: trimmedText(fields.url) ?? trimmedText(fields.imageUrl),
    dataUrl: trimmedText(fields.dataUrl),
    caption: trimmedText(fields.caption),
    mimeType: trimmedText(fields.mimeType),
  });
  return fields.ok === true && (image.url || image.dataUrl) ? image : undefined;
}
