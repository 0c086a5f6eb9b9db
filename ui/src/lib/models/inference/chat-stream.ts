// One streamed reply, from the service or from a local model.
import { serviceRequest } from "@/lib/platform/cloud";
import { chatErrorText, reportThrownError } from "@/lib/platform/errors";
import { asNumber, asRecord, asText, type JsonRecord, trimmedText, withoutAbsent } from "@/lib/base/json";
import { currentBackend, providerDisplayName, settingsStore } from "@/lib/settings";
import { readLines } from "./lines";
import { streamLocalChat } from "./ollama/chat";
import { checkedPiece } from "./provider-errors";
import {
  type ChatAttachment,
  type ChatStreamInput,
  type ChatUsage,
  splitBase64Url,
  withEstimatedOutput,
} from "./request";
import { runIdHeaders } from "./run-id";

const STREAM_PATH = "/agent/v1/chat/stream";
const MAX_ATTACHED_TEXT = 200_000;

const textPart = (text: string) => ({ type: "text", text });

function binaryParts(
  type: "image" | "file",
  dataUrl: string | undefined,
  attachmentId: string,
  mediaType?: string,
) {
  const data = splitBase64Url(dataUrl);
  return data ? [{ type, ...data, ...(mediaType && { mediaType }), attachmentId }] : [];
}

function attachmentParts(attachment: ChatAttachment): object[] {
  const { name, kind, frames = [], soundTrack, extractedText } = attachment;
  const smallest = attachment.compressedDataUrl ?? attachment.dataUrl;
  if (kind === "image") return binaryParts("image", smallest, name);
  if (kind === "audio") return binaryParts("file", smallest, name);
  if (kind === "video") {
    return [
      textPart(
        `[Attached video: ${name}. It is given as ${frames.length} frames in order${soundTrack ? " and its sound" : ""}.]`,
      ),
      ...frames.flatMap((frame) => binaryParts("image", frame, name)),
      ...binaryParts("file", soundTrack, name),
    ];
  }
  if (extractedText)
    return [textPart(`[Attached file: ${name}]\n${extractedText.slice(0, MAX_ATTACHED_TEXT)}`)];
  return binaryParts("file", attachment.dataUrl, name, attachment.type);
}

function requestBody({
  contextMessages = [],
  toolResults = [],
  attachments = [],
  ...input
}: ChatStreamInput) {
  return {
    runId: crypto.randomUUID(),
    provider: providerDisplayName(input.provider),
    model: input.model,
    mode: input.mode,
    directRouting: settingsStore.get().app.directRouting || undefined,
    messages: [
      ...[...contextMessages, ...toolResults].map((message) => ({
        ...message,
        content: [textPart(message.content)],
      })),
      { role: "user", content: [textPart(input.text), ...attachments.flatMap(attachmentParts)] },
    ],
    maxOutputTokens: input.maxOutputTokens,
    enableDocumentTool: input.enableDocumentTool || undefined,
    enableCodeTool: input.enableCodeTool || undefined,
    projectId: input.projectId || undefined,
    avatarId: input.avatarId || undefined,
    surface: "desktop.chat",
  };
}

function streamFailure(event: JsonRecord, correlationId: string | undefined): Error {
  const { type: _, ...details } = event;
  const message =
    [event.user_message, event.error, event.message].map(trimmedText).find(Boolean) ?? "Chat stream failed";
  const reported = Object.assign(new Error(), details, { message });
  reportThrownError(reported, {
    type: "StreamError",
    subType: "chat",
    location: STREAM_PATH,
    source: "stream",
    correlationId,
  });
  const text = chatErrorText(reported);
  return Object.assign(new Error(text), {
    code: event.code,
    user_message: trimmedText(event.user_message) ?? text,
    reported: true,
  });
}

function withUsage(usage: ChatUsage, event: JsonRecord): ChatUsage {
  const reported = {
    inputTokens: usage.inputTokens ?? asNumber(event.promptTokens),
    outputTokens: asNumber(event.completionTokens),
    costUsdMicros: asNumber(event.costUsdMicros),
    cacheReadTokens: asNumber(event.cacheReadTokens),
    cacheWriteTokens: asNumber(event.cacheWriteTokens),
    savedTokens: asNumber(event.savedTokens),
  };
  return { ...usage, ...withoutAbsent(reported) };
}

export async function streamChatReply(
  input: ChatStreamInput,
  onText: (piece: string) => void,
  signal?: AbortSignal,
): Promise<ChatUsage> {
  if (currentBackend() === "ollama") return streamLocalChat(input, onText, signal);
  const options = { method: "POST", body: requestBody(input), headers: runIdHeaders(input.turnId), signal };
  const response = await serviceRequest(STREAM_PATH, options);
  if (!response.body) throw new Error("Streaming is not supported in this environment.");

  let usage: ChatUsage = { backend: "agent" };
  let characters = 0;
  for await (const line of readLines(response.body)) {
    const payload = line.replace(/^data:/, "").trim();
    if (!payload || payload === "[DONE]") continue;
    const event = asRecord(JSON.parse(payload));
    if (event.type === "error") throw streamFailure(event, trimmedText(response.headers.get("X-Request-Id")));
    if (event.type === "usage") usage = withUsage(usage, event);
    const piece = event.type === "delta" ? asText(event.text) : undefined;
    if (piece) onText(checkedPiece(piece));
    characters += piece?.length ?? 0;
  }
  return withEstimatedOutput(usage, characters);
}
