import { reportApiError } from "@/lib/platform/errors/error-reporter";
import { authIpc } from "@/lib/platform/ipc";
import { apiBase } from "../addresses";
import { ApiError, markReported, readServiceError } from "./api-error";
import { handleUnauthorized, isSignedIn, meansSignedOut, SESSION_EXPIRED_TEXT, signOut } from "./auth";

async function accessToken(): Promise<string> {
  try {
    return (await authIpc.getTokens()).access_token;
  } catch (error) {
    if (!meansSignedOut(error)) throw error;
    // The service refused to refresh the tokens, so no request will ever get as far as a 401.
    if (isSignedIn()) await signOut();
    throw new ApiError(401, undefined, SESSION_EXPIRED_TEXT);
  }
}

/** Sends a signed request to a path of the service, and reports a failed answer before returning it. */
export async function serviceFetch(path: string, options: RequestInit = {}): Promise<Response> {
  const headers = new Headers(options.headers);
  const requestId = headers.get("X-Request-Id")?.trim() || crypto.randomUUID();
  headers.set("X-Request-Id", requestId);
  headers.set("Authorization", `Bearer ${await accessToken()}`);
  if (!headers.has("Content-Type") && !(options.body instanceof FormData)) {
    headers.set("Content-Type", "application/json");
  }

  const response = await fetch(apiBase() + path, { ...options, headers });
  if (response.ok || response.status === 304 || options.signal?.aborted) return response;

  const correlationId = response.headers.get("X-Request-Id") ?? requestId;
  const error = await readServiceError(response.clone());
  reportApiError(error, { method: options.method ?? "GET", path, correlationId });
  markReported(response);
  return response;
}

export interface ServiceOptions extends Omit<RequestInit, "body"> {
  /** Form data is sent as it is, anything else as JSON. */
  body?: unknown;
  /** The message of a failure whose answer offers none. */
  failureText?: string;
}

/** Answers a response that is ok or 304; any other rejects with an `ApiError`. */
export async function serviceRequest(
  path: string,
  { body, failureText, ...options }: ServiceOptions = {},
): Promise<Response> {
  const encoded = body === undefined || body instanceof FormData ? body : JSON.stringify(body);
  const response = await serviceFetch(path, { ...options, body: encoded });
  if (response.ok || response.status === 304) return response;
  if (response.status !== 401) throw await readServiceError(response, failureText);
  await handleUnauthorized();
  throw new ApiError(401, undefined, SESSION_EXPIRED_TEXT);
}

/** The JSON of a successful answer, or `undefined` when it has no body. */
export async function serviceJson<Answer = unknown>(path: string, options?: ServiceOptions): Promise<Answer> {
  const text = await (await serviceRequest(path, options)).text();
  return text ? JSON.parse(text) : (undefined as Answer);
}

/** A template tag for paths that percent-encodes each value: servicePath`/projects/${id}`. */
export function servicePath(parts: TemplateStringsArray, ...values: (string | number)[]): string {
  return String.raw(parts, ...values.map(encodeURIComponent));
}
