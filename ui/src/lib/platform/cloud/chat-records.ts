/** The chats that the service keeps, in the form that the interface holds them. */

export const CHAT_COLOR = "#a34054";

export interface ChatSummary {
  id: string;
  title: string;
  variant: "chat" | "coding";
  model: string;
  modelColor: string;
  updatedAt: number;
  messageCount: number;
  isPinned: boolean;
  pinnedAt?: number;
  isShared: boolean;
  /** Counts the changes of the message list, so that a write based on an older one is refused. */
  editVersion: number;
  projectId?: string;
}

export interface TurnError {
  message: string;
  occurredAt: number;
  detail?: string;
}

export interface ChatAttachment {
  name: string;
  type: string;
  /** Pictures only. */
  dataUrl?: string;
}

export interface GeneratedImage {
  dataUrl?: string;
  url?: string;
  caption?: string;
}

export interface ChatUsage {
  backend?: "agent" | "ollama";
  promptTokens?: number;
  inputTokens?: number;
  outputTokens?: number;
  cacheReadTokens?: number;
  cacheWriteTokens?: number;
  savedTokens?: number;
  costUsdMicros?: number;
}

export interface CodeOutputs {
  runs: unknown[];
  files: unknown[];
}

export interface ChatMessage {
  /** The position in the whole chat, from 1. */
  id: number;
  role: "user" | "assistant";
  content: string;
  model?: string;
  modelLabel?: string;
  color?: string;
  createdAt?: number;
  attachments?: ChatAttachment[];
  generatedImages?: GeneratedImage[];
  usage?: ChatUsage;
  codeOutputs?: CodeOutputs;
  turnError?: TurnError;
}

export interface ShareRecord {
  shareEnabled: boolean;
  shareToken?: string | null;
}
