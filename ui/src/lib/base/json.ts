/** Readers for values that came from outside and may have any shape. None of them throws. */

export type JsonRecord = Record<string, unknown>;

export function isRecord(value: unknown): value is JsonRecord {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}

export function asRecord(value: unknown): JsonRecord {
  return isRecord(value) ? value : {};
}

export function asList(value: unknown): unknown[] {
  return Array.isArray(value) ? value : [];
}

export function asText(value: unknown): string | undefined {
  return typeof value === "string" ? value : undefined;
}

export function asTexts(value: unknown): string[] {
  return asList(value).filter((entry) => typeof entry === "string");
}

/** The text without its surrounding space, or nothing when it is blank or no text. */
export function trimmedText(value: unknown): string | undefined {
  return asText(value)?.trim() || undefined;
}

/** A finite number, or a text that reads as one. */
export function asNumber(value: unknown): number | undefined {
  const number = trimmedText(value) === undefined ? value : Number(value);
  return typeof number === "number" && Number.isFinite(number) ? number : undefined;
}

export function oneOf<const T>(value: unknown, choices: readonly T[]): T | undefined {
  return choices.find((choice) => choice === value);
}

/** The parsed value, or `undefined` when the text is not JSON. */
export function parseJson(text: string): unknown {
  try {
    return JSON.parse(text);
  } catch {
    return undefined;
  }
}

/** The same record without the members whose value is `undefined`. */
export function withoutAbsent<T extends object>(record: T): T {
  return Object.fromEntries(Object.entries(record).filter(([, value]) => value !== undefined)) as T;
}
