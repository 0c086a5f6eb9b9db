// Limits that keep a local model within the means of a small computer.
import { isRecord } from "@/lib/base/json";
import { currentBackend, settingsStore } from "@/lib/settings";
import { localModel } from "./models";

export interface DeviceBudget {
  deviceLimits: boolean;
  maxHistoryMessages: number;
  maxCharsPerMessage: number;
  maxOutputTokens: number;
  numCtx: number;
  compactToolOutputs: boolean;
  maxCodingAgentSteps: number;
  maxToolFieldChars?: number;
}

type Limits = readonly [
  history: number,
  characters: number,
  outputTokens: number,
  context: number,
  codingSteps: number,
];

interface SizeClass {
  usual: Limits;
  strict: Limits;
  toolFieldChars: number;
}

const SMALLER_CLASSES: [belowBillions: number, SizeClass][] = [
  [2, { usual: [4, 3000, 1200, 4096, 6], strict: [2, 2000, 800, 4096, 4], toolFieldChars: 1200 }],
  [4, { usual: [8, 6000, 1800, 8192, 10], strict: [4, 4000, 1000, 6144, 6], toolFieldChars: 1200 }],
  [10, { usual: [14, 10_000, 2500, 16_384, 16], strict: [6, 5000, 1200, 8192, 10], toolFieldChars: 1200 }],
];
const LARGEST_CLASS: SizeClass = {
  usual: [24, 16_000, 3500, 32_768, 25],
  strict: [10, 8000, 2000, 16_384, 14],
  toolFieldChars: 2000,
};
const TOOL_FIELD_CHARS = 2000;
const LONG_OUTPUT_FIELDS = ["stdout", "stderr", "diff", "details"];

function sizeInName(text: string): number | undefined {
  const size =
    /(?:^|[:\-_/])(\d+(?:\.\d+)?)b(?![a-z])/i.exec(text) ?? /(\d+(?:\.\d+)?)b(?![a-z])/i.exec(text);
  return size ? Number(size[1]) : undefined;
}

function sizeClassOf(id: string): SizeClass {
  const size =
    localModel(id)?.parameterSizeB ?? sizeInName(id.slice(id.lastIndexOf(":") + 1)) ?? sizeInName(id) ?? 7;
  return SMALLER_CLASSES.find(([below]) => size < below)?.[1] ?? LARGEST_CLASS;
}

function named(
  [maxHistoryMessages, maxCharsPerMessage, maxOutputTokens, context, maxCodingAgentSteps]: Limits,
  maxContext: number,
) {
  return {
    maxHistoryMessages,
    maxCharsPerMessage,
    maxOutputTokens,
    numCtx: Math.min(context, maxContext),
    maxCodingAgentSteps,
  };
}

export function deviceBudget(id: string): DeviceBudget {
  const context = localModel(id)?.contextLength;
  if (currentBackend() !== "ollama" || !settingsStore.get().app.ollamaOptimizeForDevice) {
    return {
      ...named([48, 32_000, 20_000, Infinity, 25], context ?? 32_768),
      deviceLimits: false,
      compactToolOutputs: false,
    };
  }
  const sizeClass = sizeClassOf(id);
  return {
    ...named(sizeClass.usual, context ?? 8192),
    deviceLimits: true,
    compactToolOutputs: sizeClass !== LARGEST_CLASS,
  };
}

/** The tighter budget of coding runs, whose tool results fill the context fast. */
export function strictDeviceBudget(id: string): DeviceBudget {
  const budget = deviceBudget(id);
  if (!budget.deviceLimits) return budget;
  const { strict, toolFieldChars } = sizeClassOf(id);
  return {
    ...budget,
    ...named(strict, budget.numCtx),
    compactToolOutputs: true,
    maxToolFieldChars: toolFieldChars,
  };
}

function cutForLocalModel(text: string, limit: number): string {
  return text.length > limit ? `${text.slice(0, limit)}\n…[truncated for local model context]` : text;
}

export function trimHistory<Message extends { content: string }>(
  messages: Message[],
  budget: DeviceBudget,
): Message[] {
  if (!budget.deviceLimits) return messages;
  return messages.slice(-budget.maxHistoryMessages).map((message) => ({
    ...message,
    content: cutForLocalModel(message.content, budget.maxCharsPerMessage),
  }));
}

function compactOutput(output: unknown, { maxToolFieldChars = TOOL_FIELD_CHARS }: DeviceBudget): unknown {
  if (typeof output === "string") return cutForLocalModel(output, maxToolFieldChars);
  if (!isRecord(output)) return output;
  const compacted = { ...output };
  for (const field of LONG_OUTPUT_FIELDS) {
    if (typeof output[field] === "string")
      compacted[field] = cutForLocalModel(output[field], TOOL_FIELD_CHARS);
  }
  return compacted;
}

interface ToolHistoryEntry {
  text: string;
  toolCalls?: { output?: unknown }[];
}

export function compactToolHistory<Entry extends ToolHistoryEntry>(
  entries: Entry[],
  budget: DeviceBudget,
): Entry[] {
  if (!budget.compactToolOutputs) return entries;
  return entries.map((entry) => ({
    ...entry,
    text: cutForLocalModel(entry.text, budget.maxCharsPerMessage),
    ...(entry.toolCalls && {
      toolCalls: entry.toolCalls.map((call) => ({ ...call, output: compactOutput(call.output, budget) })),
    }),
  }));
}
