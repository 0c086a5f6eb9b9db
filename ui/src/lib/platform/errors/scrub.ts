import { isRecord } from "@/lib/base/json";

function scrubText(text: string): string {
  return text
    .replace(/Bearer\s+[\w.~+/=-]+/gi, "Bearer [redacted]")
    .replace(/\b(sk-|AIza)[\w-]+/g, "[redacted-key]");
}

/** The JSON of a report, without tokens and keys in any of its texts, at any depth. */
export function scrubbedJson(report: object): string {
  return JSON.stringify(report, (_, value: unknown) => {
    if (typeof value === "string") return scrubText(value);
    if (!isRecord(value)) return value;
    return Object.fromEntries(Object.entries(value).map(([key, member]) => [scrubText(key), member]));
  });
}
