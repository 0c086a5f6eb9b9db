/** Recognises the kinds of raw error text. */
import { asList, asRecord, isRecord, type JsonRecord, parseJson, trimmedText } from "@/lib/base/json";
import { describeThrown } from "./describe";

/** Codes from here on belong to the service, and come with a text meant for the user. */
const FIRST_SERVICE_CODE = 601;

function anyOf(...patterns: RegExp[]): RegExp {
  return new RegExp(patterns.map((pattern) => pattern.source).join("|"), "is");
}

/** "Claude Agent" is the name of a coding engine of this app: the back end's own sentences about it are no vendor's. */
export const PROVIDER_TEXT = anyOf(
  /no longer available|not found for API version|listmodels|generatecontent|googlegenerativeai/,
  /gemini|claude(?! agent\b)|anthropic|openai|v1beta|models\/|aistudio\.google|console\.(cloud\.google|x\.ai)/,
  /low token|token available|insufficient_quota|credit_balance|api key|x-api-key/,
  /"type"\s*:\s*"(api|invalid_request|authentication|permission|rate_limit)_error"/,
  /\{.*"(error|message|type|code)"\s*:.*\}/,
  /traceback|econnrefused|status code:? *\d|\bOs \{|syscall/,
);

/** A reply may well name a vendor or show JSON, so only a vendor's own error wording counts there. */
const VENDOR_FAILURE = anyOf(
  /models\/\S+ is (no longer available|not found for API version)|call listmodels|low token available/,
  /^\[?googlegenerativeai|^(error:? *)?(insufficient_quota|credit_balance|invalid api key)/,
);

// Vendors add error types over time ("overloaded_error"), so any of their shape counts.
const VENDOR_ERROR_TYPE = /^(insufficient_quota|error|[a-z]+(_[a-z]+)*_error)$/;

/** The whole reply is a vendor's error record, alone or after a status ('400 {"type":"error",…}'). */
export function isVendorErrorReply(text: string): boolean {
  const json = asRecord(parseJson(text) ?? embeddedRecord(text));
  const { type, code } = isRecord(json.error) ? json.error : json;
  if (typeof type === "string") return VENDOR_ERROR_TYPE.test(type) || typeof code === "string";
  return VENDOR_FAILURE.test(text.trim());
}

const TECHNICAL_TEXT = anyOf(
  /^\s*$|https?:\/\/|localhost|127\.0\.0\.1|server responded\D*\d|\bendpoint\b/,
  /authentication server|backend is running|unreachable|failed to fetch|\bload failed|networkerror/,
  PROVIDER_TEXT,
);

export const isTechnical = (text: string) => TECHNICAL_TEXT.test(text);

export const NETWORK_FAILURE = anyOf(
  /failed to fetch|\bload failed|networkerror|internet connection appears to be offline|could not be found/,
  /net::err_internet_disconnected|net::err_network|err_name_not_resolved|dns error|no route to host/,
  /connection refused|could not reach the sign-in service/,
);

export const KNOWN_USER_TEXT = anyOf(
  /this run failed|not trusted yet|picker takes images only|pdf, word, text and image|over the \d+ ?mb limit/,
  /couldn't read |couldn't open this project|limit reached.*contact an admin to raise it/,
  /^Something went wrong\.( Please try again\.)?$/,
);

export const CONTEXT_OVERFLOW =
  /context (length|window)|too many tokens|exceeds.*context|input is too long/is;

export const OUT_OF_MEMORY = anyOf(
  /out of memory|not enough memory|requires more system memory|than is available|failed to allocate/,
  /llama runner process has terminated|mmap|ggml|cuda|metal.*error/,
);

export const BROKEN_CONNECTION =
  /connection (refused|reset)|error sending request|broken pipe|stream connection failed/i;

/** "gateway" for a 502, 503 or 504, "page" for any other HTML page in place of an answer. */
export function httpFailureKind(text: string): "gateway" | "page" | undefined {
  const bare = text.replace(/^Provider error: /i, "");
  if (/^HTTP 50[234]/i.test(bare)) return "gateway";
  if (!/^(HTTP \d+: )?\s*<(!doctype html|html)/i.test(bare)) return undefined;
  return /<(title|h1)[^>]*>\s*50[234]/i.test(bare) ? "gateway" : "page";
}

/** The JSON record in a text, also after leading words. */
function embeddedRecord(text: string): JsonRecord | undefined {
  const parsed = text.includes("{") ? parseJson(text.slice(text.indexOf("{"))) : undefined;
  return isRecord(parsed) ? parsed : undefined;
}

export function userTextOf({ user_message, message, error }: JsonRecord): string | undefined {
  return [user_message, message, asList(message)[0], error].map(trimmedText).find(Boolean);
}

export function hasServiceCode({ code, status }: JsonRecord): boolean {
  return typeof code === "number" ? code >= FIRST_SERVICE_CODE : status === FIRST_SERVICE_CODE;
}

/** What the service wants the user to read, when the error carries one of the service's codes. */
export function serviceMessage(error: unknown): string | undefined {
  const plain = describeThrown(error, "");
  const { rawBody } = asRecord(error);
  const body = typeof rawBody === "string" ? embeddedRecord(rawBody) : rawBody;
  const records = [error, body, embeddedRecord(plain)].filter(isRecord);
  if (!records.some(hasServiceCode)) return undefined;
  const texts = [
    ...records.flatMap((record) => [record.user_message, record.userMessage]),
    ...records.map((record) => record.error),
  ];
  return texts.map(trimmedText).find(Boolean) ?? (embeddedRecord(plain) ? undefined : plain || undefined);
}
