/** Turns whatever went wrong into a sentence for the user: never a vendor's raw error, a stack or an address. */
import { asRecord, isRecord, parseJson, trimmedText } from "@/lib/base/json";
import { effectiveBackend } from "@/lib/platform/settings/labels";
import { IpcError } from "@/lib/platform/ipc/errors";
import { useSettings } from "@/lib/platform/settings/state";
import { describeThrown, isOffline } from "./describe";
import { OllamaError } from "./ollama-errors";
import {
  BROKEN_CONNECTION,
  CONTEXT_OVERFLOW,
  hasServiceCode,
  httpFailureKind,
  isTechnical,
  isVendorErrorReply,
  KNOWN_USER_TEXT,
  NETWORK_FAILURE,
  OUT_OF_MEMORY,
  PROVIDER_TEXT,
  serviceMessage,
  userTextOf,
} from "./patterns";

export const ERROR_TEXTS = {
  generic: "Something went wrong. Please try again.",
  localGeneric:
    "The local model couldn't finish this reply. Check that Ollama is running, free up memory, shorten the thread, or turn on Optimize for your device and try again.",
  unavailable: "The AI service is temporarily unavailable. Please try again in a moment.",
  offline: "You're offline. Check your internet connection and try again.",
  attachmentTooLarge: "The attachment is too large to send. Try a smaller image or fewer files.",
  localThreadTooLong:
    "This thread is too long for the local model. Start a new chat, shorten the prompt, or turn on Optimize for your device and try again.",
  localOutOfMemory:
    "The local model ran out of memory. Close other apps, restart Ollama, or choose a smaller model.",
  localTimeout:
    "The local model took too long to respond. Try a smaller model, shorten the conversation, or start a new chat.",
  localStopped:
    "Ollama stopped responding — it may have run out of memory. Open or restart the Ollama app, free up RAM, or pick a smaller model.",
  localRequestFailed: "The local model request failed. Check that Ollama is running and try a smaller model.",
  signIn: "We couldn't sign you in. Please try again.",
  signInCancelled: "Sign-in was cancelled or expired. Please try again.",
  signInBrowser:
    "Couldn't open your browser. Open the sign-in page below in one, and enter the verification code shown here if it asks.",
};

const AI_SDK_FAILURE = /ai sdk (stream|run) failed/i;

const onOllama = () => effectiveBackend(useSettings.getState().app) === "ollama";
const genericText = () => (onOllama() ? ERROR_TEXTS.localGeneric : ERROR_TEXTS.generic);

export function normaliseErrorText(raw: string): string {
  const text = raw.trim();
  const failure = httpFailureKind(text);
  if (failure === "gateway") return ERROR_TEXTS.unavailable;
  if (failure === "page" || !text) return ERROR_TEXTS.generic;
  return (
    serviceMessage(text) ??
    (KNOWN_USER_TEXT.test(text) || !PROVIDER_TEXT.test(text) ? text : ERROR_TEXTS.generic)
  );
}

function ollamaTransportText(text: string): string | undefined {
  const namesOllama = /ollama (request|stream|response)|(127\.0\.0\.1|localhost|\[::1\]):11434/i.test(text);
  if (!namesOllama && !onOllama()) return undefined;
  if (/timed out|timeout/i.test(text)) return ERROR_TEXTS.localTimeout;
  if (BROKEN_CONNECTION.test(text)) return ERROR_TEXTS.localStopped;
  if (namesOllama) return ERROR_TEXTS.localRequestFailed;
  return /failed to fetch|\bload failed/i.test(text) ? ERROR_TEXTS.localStopped : undefined;
}

function localModelText(text: string): string | undefined {
  if (/local model returned no text/i.test(text)) return text;
  const sentence = /^(?:Provider error: )?(The local model .*)/is.exec(text)?.[1];
  if (sentence) return sentence;
  if (/does not support tools|tools capable|tools unsupported/i.test(text)) return text;
  if (CONTEXT_OVERFLOW.test(text)) return ERROR_TEXTS.localThreadTooLong;
  if (OUT_OF_MEMORY.test(text)) return ERROR_TEXTS.localOutOfMemory;
  return onOllama() && AI_SDK_FAILURE.test(text) ? ERROR_TEXTS.localGeneric : undefined;
}

function requestText(text: string): string | undefined {
  if (isOffline() || NETWORK_FAILURE.test(text)) return ERROR_TEXTS.offline;
  if (/(payload|entity) too large/i.test(text)) return ERROR_TEXTS.attachmentTooLarge;
  const json = asRecord(parseJson(text));
  const userText = userTextOf(json);
  return hasServiceCode(json) || userText === ERROR_TEXTS.generic ? userText : undefined;
}

function remainingText(text: string): string {
  if (/^Something went wrong while generating a response\.$/i.test(text) || AI_SDK_FAILURE.test(text))
    return genericText();
  const normalised = normaliseErrorText(text);
  if (normalised === ERROR_TEXTS.generic) return genericText();
  const isRawLocalText =
    onOllama() &&
    normalised === text &&
    !/local model|ollama|optimize for your device|tools capable/i.test(text);
  return isRawLocalText ? ERROR_TEXTS.localGeneric : normalised;
}

/**
 * The text to show for any other failed action, such as a command of the back end or a call to the service. A
 * request that never reached the service, such as WebKit's "Load failed", reads as being offline; the back end's
 * own sentences are never taken for that.
 */
export function failureText(error: unknown, fallback?: string): string {
  const text = describeThrown(error, fallback);
  const isNetworkFailure = !(error instanceof IpcError) && NETWORK_FAILURE.test(text);
  return isOffline() || isNetworkFailure ? ERROR_TEXTS.offline : normaliseErrorText(text);
}

/** The text to show for a failed request, turn or run. */
export function chatErrorText(error: unknown): string {
  if (error instanceof OllamaError) return error.message;
  const meantForUser = serviceMessage(error) ?? trimmedText(asRecord(error).user_message);
  if (meantForUser) return meantForUser;
  const text = describeThrown(error, "");
  if (httpFailureKind(text) === "gateway") return isOffline() ? ERROR_TEXTS.offline : ERROR_TEXTS.unavailable;
  return ollamaTransportText(text) ?? localModelText(text) ?? requestText(text) ?? remainingText(text);
}

/** Hides a vendor's error that arrived as the content of a reply. */
export function providerContent(text: string): { content: string; isProviderError: boolean } {
  const isProviderError = isVendorErrorReply(text);
  return { content: isProviderError ? genericText() : text, isProviderError };
}

export function signInErrorText(error: unknown, stage: "start" | "browser" | "poll"): string {
  if (stage === "browser") return ERROR_TEXTS.signInBrowser;
  const fromService = serviceMessage(error);
  if (fromService && !isTechnical(fromService)) return fromService;

  const wasRefused = (text: string) => stage === "poll" && /expired|rejected|denied|cancel/i.test(text);
  const userText = isRecord(error) && !(error instanceof Error) ? userTextOf(error) : undefined;
  if (userText && !isTechnical(userText))
    return wasRefused(userText) ? ERROR_TEXTS.signInCancelled : userText;

  const text = describeThrown(error, "");
  if (isOffline() || NETWORK_FAILURE.test(text)) return ERROR_TEXTS.offline;
  if (wasRefused(text)) return ERROR_TEXTS.signInCancelled;
  return isTechnical(text) ? ERROR_TEXTS.signIn : text;
}
