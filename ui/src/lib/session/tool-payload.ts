// Reading the free-form arguments and results of tool calls.
import { isRecord, parseJson } from "@/lib/base/json";

export type Payload = Readonly<Record<string, unknown>>;

/** Arguments and results come as a record or as its JSON text. */
export function parsePayload(value: unknown): Payload | undefined {
  const parsed = typeof value === "string" ? parseJson(value) : value;
  return isRecord(parsed) ? parsed : undefined;
}

export function firstText(payload: Payload | undefined, ...keys: string[]): string | undefined {
  return keys
    .map((key) => payload?.[key])
    .find((value): value is string => typeof value === "string" && value !== "");
}

export function firstNumber(payload: Payload | undefined, ...keys: string[]): number | undefined {
  return keys.map((key) => payload?.[key]).find((value) => typeof value === "number");
}

export function isTextList(value: unknown): value is string[] {
  return Array.isArray(value) && value.every((item) => typeof item === "string");
}

function commandLine(words: string[]): string {
  const [program = "", option = "", script = ""] = words;
  if (words.length === 3 && /(^|\/)(ba|z|da|k)?sh$/.test(program) && /^-[li]?c$/.test(option)) return script;
  return words
    .map((word) => (/[^\p{L}\p{N}_\-./=:@%+,]/u.test(word) ? `"${word.replaceAll('"', '\\"')}"` : word))
    .join(" ");
}

export function commandText(payload: Payload | undefined): string | undefined {
  for (const key of ["command", "cmd", "script"]) {
    const value = payload?.[key];
    if (typeof value === "string" && value) return value;
    if (isTextList(value) && value.length > 0) return commandLine(value);
  }
  return undefined;
}

const ESCAPES: Record<string, string> = { n: "\n", t: "\t", r: "\r", b: "\b", f: "\f" };

/** The value so far of the first of `keys` that holds a string, in JSON text that may still be arriving. */
export function partialJsonStringField(json: string, keys: readonly string[]): string | undefined {
  for (const key of keys) {
    const opening = new RegExp(`"${key}"\\s*:\\s*"`).exec(json);
    if (opening) return decodePartialString(json, opening.index + opening[0].length);
  }
  return undefined;
}

function decodePartialString(json: string, start: number): string {
  const piece = /([^"\\]+)|\\u([0-9a-fA-F]{4})|\\([^u])/y;
  piece.lastIndex = start;
  let value = "";
  for (let match = piece.exec(json); match; match = piece.exec(json)) {
    const [, plain, code, escaped = ""] = match;
    value += plain ?? (code ? String.fromCharCode(parseInt(code, 16)) : (ESCAPES[escaped] ?? escaped));
  }
  return value;
}
