// The prompt that a local chat model is given, and its streamed reply.
import imageInstructions from "@/lib/models/inference/prompts/image-tool.md?raw";
import webInstructions from "@/lib/models/inference/prompts/web-tools.md?raw";
import { toolResultBlock } from "@/lib/models/tool-calls";
import { classifyRequestFailure } from "@/lib/platform/errors";
import { asNumber, asRecord, asText } from "@/lib/base/json";
import { clamp } from "@/lib/base/numbers";
import { settingsStore } from "@/lib/settings";
import { checkedPiece } from "../provider-errors";
import {
  type ChatAttachment,
  type ChatStreamInput,
  type ChatUsage,
  type ContextMessage,
  splitBase64Url,
  withEstimatedOutput,
} from "../request";
import { deviceBudget, trimHistory } from "./budget";
import {
  installStatus,
  jsonOptions,
  ollamaBaseUrl,
  readJsonLines,
  sendToOllama,
  unreachableError,
} from "./client";
import { ensureRuntimeReady } from "./health";
import { hasImage, hasVision } from "./models";

type LocalMessage = ContextMessage & { images?: string[] };

const REMINDERS = {
  withImages:
    "[Reminder: Visual requests (picture/chart/diagram/map) → call generate_image immediately. You have this tool. Never say you cannot access it. Text drafts → plain chat reply. Live web data → web_search only.]",
  webOnly: "[Reminder: Live web data → web_search only. Text drafts → plain chat reply.]",
};
const USUAL_OUTPUT_TOKENS = 3500;
const NO_VISION_NOTE = "[Note: images were not sent — the selected local model has no vision support.]";

const paragraphs = (parts: (string | false)[]) =>
  parts
    .map((part) => part && part.trim())
    .filter(Boolean)
    .join("\n\n");

function fileBlock({ name, type, extractedText }: ChatAttachment): string {
  return `[file name=${name} type=${type}]\n${extractedText?.trim() || "(no extractable text)"}\n[/file]`;
}

export function buildLocalMessages(input: ChatStreamInput): LocalMessage[] {
  const { model, contextMessages = [], attachments = [], toolResults = [] } = input;
  const hostedTools = settingsStore.get().app.localRuntimeHostedTools;
  const imageTool = input.enableImageTool !== false && (hostedTools || hasImage(model));
  const system = paragraphs([
    hostedTools && webInstructions,
    imageTool && imageInstructions,
    ...contextMessages.map(({ role, content }) => role === "system" && content),
  ]);
  const history = trimHistory(
    contextMessages.filter(({ role }) => role !== "system"),
    deviceBudget(model),
  );

  const images = attachments
    .filter(({ kind }) => kind === "image")
    .flatMap((image) => splitBase64Url(image.compressedDataUrl ?? image.dataUrl)?.dataBase64 ?? []);
  const sendsImages = images.length > 0 && hasVision(model);
  const content = paragraphs([
    ...attachments.filter(({ kind }) => kind !== "image").map(fileBlock),
    input.text,
    imageTool ? REMINDERS.withImages : hostedTools && REMINDERS.webOnly,
    ...toolResults.map((result) => toolResultBlock(result.name, result.content)),
    images.length > 0 && !sendsImages && NO_VISION_NOTE,
  ]);
  return [
    ...(system ? [{ role: "system" as const, content: system }] : []),
    ...history,
    { role: "user", content, ...(sendsImages && { images }) },
  ];
}

function requestBody(input: ChatStreamInput): object {
  const budget = deviceBudget(input.model);
  return {
    model: input.model,
    stream: true,
    keep_alive: `${settingsStore.get().app.localRuntimeKeepAliveMinutes}m`,
    messages: buildLocalMessages(input),
    options: {
      num_ctx: budget.numCtx,
      num_predict: Math.min(
        clamp(Math.round((input.maxOutputTokens ?? USUAL_OUTPUT_TOKENS) / 100) * 100, 1200, 20_000),
        budget.maxOutputTokens,
      ),
    },
  };
}

export async function streamLocalChat(
  input: ChatStreamInput,
  onText: (piece: string) => void,
  signal?: AbortSignal,
): Promise<ChatUsage> {
  // A foreign address must fail as such, not as a runtime that cannot be reached.
  ollamaBaseUrl();
  await ensureRuntimeReady();
  const response = await sendToOllama("/api/chat", jsonOptions("POST", requestBody(input)), signal);
  if (!response.ok)
    throw classifyRequestFailure(response.status, await response.text().catch(() => ""), input.model);
  if (!response.body) throw unreachableError(await installStatus());

  const usage: ChatUsage = { backend: "ollama" };
  let characters = 0;
  for await (const line of readJsonLines(response.body)) {
    if (line.error) throw classifyRequestFailure(200, String(line.error), input.model);
    const piece = asText(asRecord(line.message).content);
    if (piece) onText(checkedPiece(piece));
    characters += piece?.length ?? 0;
    if (line.done) {
      usage.inputTokens = asNumber(line.prompt_eval_count);
      usage.outputTokens = asNumber(line.eval_count);
    }
  }
  return withEstimatedOutput(usage, characters);
}
