/** Converts messages to and from the form in which the service stores them. */
import { asRecord, parseJson, trimmedText, withoutAbsent } from "@/lib/base/json";
import type { ChatMessage, TurnError } from "./chat-records";

/** The service has no field for a failed turn, so the failure travels as the content. */
const TURN_ERROR_PREFIX = "zuvo-turn-error:";

export interface StoredMessage extends Omit<ChatMessage, "id" | "createdAt" | "turnError"> {
  sortOrder: number;
  createdAt?: string;
}

/** Takes a text or a record; a blank message counts as no error. */
export function toTurnError(value: unknown): TurnError | undefined {
  const error = typeof value === "string" ? { message: value } : asRecord(value);
  const message = trimmedText(error.message);
  const occurredAt = typeof error.occurredAt === "number" ? error.occurredAt : Date.now();
  return message ? withoutAbsent({ message, occurredAt, detail: trimmedText(error.detail) }) : undefined;
}

export function toMilliseconds(time: string | null | undefined): number | undefined {
  return (time && new Date(time).getTime()) || undefined;
}

function extrasOf({ model, color, usage, attachments, generatedImages, codeOutputs }: Partial<ChatMessage>) {
  return withoutAbsent({
    model: model ?? undefined,
    color: color ?? undefined,
    usage: usage ?? undefined,
    attachments: attachments?.length ? attachments : undefined,
    generatedImages: generatedImages?.length ? generatedImages : undefined,
    codeOutputs: codeOutputs?.runs?.length || codeOutputs?.files?.length ? codeOutputs : undefined,
  });
}

export function fromStored({ sortOrder, role, content, createdAt, ...extras }: StoredMessage): ChatMessage {
  const isMarked = role === "assistant" && content.startsWith(TURN_ERROR_PREFIX);
  const turnError = isMarked
    ? toTurnError(asRecord(parseJson(content.slice(TURN_ERROR_PREFIX.length))))
    : undefined;
  return withoutAbsent({
    id: sortOrder + 1,
    role,
    content: turnError ? "" : content,
    turnError,
    createdAt: toMilliseconds(createdAt),
    ...extrasOf(extras),
  });
}

export function toStored(message: ChatMessage) {
  const turnError = toTurnError(message.turnError);
  const content = turnError ? TURN_ERROR_PREFIX + JSON.stringify(turnError) : message.content;
  return { role: message.role, content, ...extrasOf(message) };
}
