import { isRecord, trimmedText } from "@/lib/base/json";

function messageOf(value: unknown): string | undefined {
  if (!isRecord(value)) return trimmedText(value);
  const message = trimmedText(value.message);
  const own = message === "[object Object]" ? undefined : message;
  return own ?? trimmedText(value.user_message) ?? trimmedText(value.error_message) ?? messageOf(value.error);
}

function jsonOf(value: unknown): string | undefined {
  if (typeof value !== "object" || value === null || value instanceof Error) return undefined;
  try {
    const json = JSON.stringify(value);
    return json === "{}" || json === "[]" ? undefined : json;
  } catch {
    return undefined;
  }
}

/** The plain text of anything that was thrown. */
export function describeThrown(error: unknown, fallback = "Something went wrong."): string {
  return messageOf(error) ?? jsonOf(error) ?? fallback;
}

export function toError(thrown: unknown, fallback?: string): Error {
  const error = new Error(describeThrown(thrown, fallback));
  return thrown instanceof Error ? Object.assign(error, { name: thrown.name, stack: thrown.stack }) : error;
}

export function isAbort(error: unknown, signal?: AbortSignal): boolean {
  return signal?.aborted === true || (isRecord(error) && error.name === "AbortError");
}

export function isOffline(): boolean {
  return globalThis.navigator?.onLine === false;
}
