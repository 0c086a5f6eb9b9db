/** Classifies a failure for a report. */
import { asNumber, asRecord, asText, isRecord, type JsonRecord, parseJson } from "@/lib/base/json";

export type Priority = "critical" | "high" | "medium" | "low";

const CODE_NAMES: Record<number, string> = {
  601: "USER_USAGE_LIMIT",
  602: "USER_VALIDATION",
  603: "USER_UNAUTHORIZED",
  604: "USER_PAYLOAD_TOO_LARGE",
  605: "USER_RATE_LIMIT",
  606: "USER_FORBIDDEN",
  701: "API_AUTH",
  702: "API_KEY",
  703: "API_LIMIT",
  704: "API_UNKNOWN_MODEL",
  705: "API_RATE_LIMIT",
  706: "API_MODEL_UNAVAILABLE",
  707: "API_FAILED",
  801: "BACKEND_ERROR",
  802: "BACKEND_UNREACHABLE",
  803: "BACKEND_NOT_CONFIGURED",
  804: "BACKEND_DATABASE",
  805: "BACKEND_TIMEOUT",
  901: "UNKNOWN",
};

const PROVIDER_HOSTS = {
  openai: /openai\.com/,
  anthropic: /anthropic\.com/,
  google: /googleapis\.com/,
  xai: /\bx\.ai\b/,
};

const CHUNK_FAILURE =
  /Loading chunk \d+ failed|ChunkLoadError|Failed to fetch dynamically imported module|Importing a module script failed/i;
const NETWORK_FAILURE =
  /Failed to fetch|NetworkError|Load failed|Network request failed|is currently unreachable/i;
const OWN_MODULES =
  /\/node_modules\/|(^|\/)(error-report-format|error-reporter|error-context|chat-errors|ipc)[-./]/;

export interface Failure {
  type: string;
  subType?: string;
  message: string;
  code?: number;
  status?: number;
}

const numeric = (value: unknown) => (typeof value === "number" ? value : undefined);
const within = (value: number | undefined, low: number, high: number) =>
  value !== undefined && value >= low && value <= high;

export function classify(thrown: unknown, source: string | undefined): Failure {
  const error = asRecord(thrown);
  const body = asRecord(error.rawBody);
  const status = numeric(error.status);
  const message = asText(error.message) ?? asText(thrown);
  const name = asText(error.name);
  // The numeric code of a DOMException is the browser's own; a plain record's counts only beside its message.
  const code =
    thrown instanceof DOMException
      ? undefined
      : thrown instanceof Error
        ? (numeric(error.code) ?? (body.error_message ? numeric(body.code) : undefined))
        : error.error_message
          ? numeric(error.code)
          : undefined;

  if (code !== undefined) {
    const type = CODE_NAMES[code] ?? "UNCLASSIFIED";
    const detail = asText(body.error_message) || asText(error.error_message) || message || name || type;
    return { type, subType: String(code), message: detail, code, status };
  }
  if (status !== undefined && message)
    return { type: name || "ApiError", subType: String(status), message, status };
  if (message && CHUNK_FAILURE.test(message)) return { type: "ChunkLoadError", subType: "chunk", message };
  const type = thrown instanceof Error ? name || "Error" : "UnknownError";
  return { type, subType: source, message: message || "Unknown error" };
}

/** The user's own situation (signed out, cancelled, a usage limit, no local model) is nothing to report. */
export function isExpectedUserError({
  code,
  status,
  message = "",
}: {
  code?: string | number;
  status?: number;
  message?: string;
}): boolean {
  const number = asNumber(code);
  return (
    code === "ZUVO_RUN_CANCELLED" ||
    code === "ZUVO_AUTH_UNAUTHORIZED" ||
    [9001, 9007, 9008].some((expected) => expected === number) ||
    within(number, 601, 699) ||
    within(status, 401, 402) ||
    /usage limit reached|zuvo_usage_limit_reached/i.test(message)
  );
}

export function priorityOf({ code, status, message }: Failure, source = ""): Priority {
  if (CHUNK_FAILURE.test(message) || source === "boundary" || code === 804) return "critical";
  const isServiceFault = (status ?? 0) >= 500 || within(code, 701, 707) || within(code, 801, 805);
  if (isServiceFault || ["stream", "run", "ipc"].includes(source) || NETWORK_FAILURE.test(message))
    return "high";
  if (status === 403 || source === "window") return "medium";
  if ([400, 401, 404].includes(status ?? 0) || [601, 602, 603, 605].includes(code ?? 0)) return "low";
  return code === undefined && status === undefined && source === "http" ? "high" : "medium";
}

export interface SourcePosition {
  file: string;
  line: number;
  column?: number;
}

function readPosition(text: string | undefined): SourcePosition | undefined {
  const [, file, line, column] =
    /^(.+?\.(?:[jt]sx?|[mc]js|rs|cpp))(?:\?[^:]*)?:(\d+)(?::(\d+))?$/.exec(text ?? "") ?? [];
  if (!file) return undefined;
  return {
    file: file.replace(/^[a-z-]+:\/\/[^/]*(\/\.(?=\/))?/i, ""),
    line: Number(line),
    column: asNumber(column),
  };
}

/** The first frame outside libraries and the reporter, in WebKit's "name@place" form or the "at name (place)" one. */
export function sourcePosition(stack: string | undefined, location: string): SourcePosition | undefined {
  const places = (stack ?? "")
    .split("\n")
    .map((frame) => /^(?:\s*at (?:.*\()?|[^@:]*@)(\S+?)\)?$/.exec(frame)?.[1]);
  return (
    places.map(readPosition).find((position) => position && !OWN_MODULES.test(position.file)) ??
    readPosition(location)
  );
}

export interface Upstream {
  kind: "ai_provider";
  provider?: string;
  status?: number;
  message?: string;
  body: unknown;
}

function upstreamFromBody(given: unknown, status?: number, address = ""): Upstream | undefined {
  const body = typeof given === "string" ? parseJson(given) : given;
  if (!isRecord(body)) return undefined;
  const nested = asText(asRecord(body.error).message);
  const flat = body.type || body.error ? asText(body.message) : undefined;
  const message = nested ?? flat ?? asText(body.error_message);
  if (message === undefined) return undefined;
  const byHost = Object.entries(PROVIDER_HOSTS).find(([, host]) => host.test(address))?.[0];
  const byShape = nested ? "openai" : flat ? "anthropic" : undefined;
  return { kind: "ai_provider", provider: byHost ?? byShape, status, message, body };
}

/** What a model provider said, wherever the error carries it. */
export function upstreamOf(error: JsonRecord): Upstream | undefined {
  if (asRecord(error.upstream).kind) return error.upstream as Upstream;
  const status = numeric(error.statusCode) ?? numeric(error.status);
  const [, gatewayStatus, gatewayBody] =
    /^Gateway error (\d+): (.*)/s.exec(asText(error.message) ?? "") ?? [];
  return (
    upstreamFromBody(error.responseBody ?? error.response, status, asText(error.url)) ??
    upstreamFromBody(error.rawBody, status) ??
    upstreamFromBody(error.message, status) ??
    upstreamFromBody(gatewayBody, asNumber(gatewayStatus))
  );
}
