// What is sent to a chat model, hosted or local, and what its stream reports back.
import type { ChatUsage } from "@/lib/platform/cloud";

export interface ChatAttachment {
  name: string;
  type: string;
  kind: "image" | "audio" | "video" | "document";
  dataUrl?: string;
  /** What is sent in place of `dataUrl`, when present. */
  compressedDataUrl?: string;
  /** The smaller copy that the message keeps of a picture sent as it is. */
  keptDataUrl?: string;
  extractedText?: string;
  /** A video travels as its frames and its sound, each a data address. */
  frames?: string[];
  soundTrack?: string;
  /** How a prepared picture is expected to be seen and what it costs in tokens. */
  detail?: "high" | "low";
  tokenEstimate?: number;
  /** The name of the step that prepared a picture or a sound. */
  tool?: string;
}

export interface ContextMessage {
  role: "system" | "user" | "assistant";
  content: string;
}

export interface ToolResult {
  role: "tool";
  name: string;
  content: string;
}

/** The part of a request that every stream call of a turn repeats. */
export interface ModelRequest {
  provider: string;
  model: string;
  mode: "chat";
  maxOutputTokens?: number;
  attachments?: ChatAttachment[];
  projectId?: string;
  avatarId?: string;
  turnId?: string;
}

export interface ChatStreamInput extends ModelRequest {
  text: string;
  contextMessages?: ContextMessage[];
  toolResults?: ToolResult[];
  enableImageTool?: boolean;
  enableDocumentTool?: boolean;
  enableCodeTool?: boolean;
}

export type { ChatUsage };

/** Stands in for the output count of a stream that reported none. */
export function withEstimatedOutput(usage: ChatUsage, characters: number): ChatUsage {
  return usage.outputTokens === undefined && characters > 0
    ? { ...usage, outputTokens: Math.ceil(characters / 4) }
    : usage;
}

export function splitBase64Url(
  dataUrl: string | undefined,
): { mediaType: string; dataBase64: string } | undefined {
  const [head, mediaType = ""] = /^data:([^;,]*)[^,]*;base64,/.exec(dataUrl ?? "") ?? [];
  return dataUrl && head ? { mediaType, dataBase64: dataUrl.slice(head.length) } : undefined;
}
