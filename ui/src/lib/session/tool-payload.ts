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

const PIECE = /([^"\\]+)|\\u([0-9a-fA-F]{4})|\\([^u])/y;

/**
 * The value so far of the first of `keys` that holds a string, in JSON text that arrives in pieces: each piece
 * is read once, so that a long argument costs as much to follow as to receive. At most the last `kept`
 * characters of the value are held.
 */
export class PartialStringField {
  private json = "";
  private key = -1;
  /** Where reading stopped: at the end, or at an escape that is not whole yet. */
  private at = 0;
  private value = "";
  private length = 0;
  private readonly openings: RegExp[];

  constructor(
    keys: readonly string[],
    private readonly kept = Infinity,
  ) {
    this.openings = keys.map((key) => new RegExp(`"${key}"\\s*:\\s*"`));
  }

  /** The value with the piece added, and whether its start was left out. */
  append(piece: string): { text: string; cut: boolean } | undefined {
    this.json += piece;
    const earlier = this.key < 0 ? this.openings.length : this.key;
    for (let key = 0; key < earlier; key++) {
      const opening = this.openings[key]!.exec(this.json);
      if (!opening) continue;
      [this.key, this.at, this.value, this.length] = [key, opening.index + opening[0].length, "", 0];
      break;
    }
    if (this.key < 0) return undefined;
    this.read();
    return { text: this.value, cut: this.length > this.value.length };
  }

  private read(): void {
    PIECE.lastIndex = this.at;
    let added = "";
    for (let match = PIECE.exec(this.json); match; match = PIECE.exec(this.json)) {
      const [whole, plain, code, escaped = ""] = match;
      added += plain ?? (code ? String.fromCharCode(parseInt(code, 16)) : (ESCAPES[escaped] ?? escaped));
      this.at += whole.length;
    }
    this.length += added.length;
    this.value = (this.value + added).slice(-this.kept);
  }
}
