import { asList, asRecord, parseJson, trimmedText } from "@/lib/base/json";

/** A failed answer of the service. Its message is the text to show. */
export class ApiError extends Error {
  override name = "ApiError";
  readonly status: number;
  readonly code?: number;
  readonly errorMessage?: string;
  readonly userMessage?: string;
  /** The parsed body, when it was JSON. */
  readonly rawBody: unknown;
  /** The error reporter has dealt with it. */
  reported = false;

  constructor(status: number, rawBody: unknown, fallback = `Request failed (${status})`) {
    const body = asRecord(rawBody);
    const { user_message, message, error, error_message } = body;
    const candidates = [
      user_message,
      asList(message)[0],
      message,
      error,
      asRecord(error).message,
      error_message,
    ];
    super(candidates.map(trimmedText).find(Boolean) ?? fallback);
    this.status = status;
    this.code = typeof body.code === "number" ? body.code : undefined;
    this.errorMessage = trimmedText(error_message);
    this.userMessage = trimmedText(user_message);
    this.rawBody = rawBody;
  }
}

const reportedResponses = new WeakSet<Response>();

export function markReported(response: Response): void {
  reportedResponses.add(response);
}

/** Consumes the body of a failed answer. `fallback` is the message when the body offers none. */
export async function readServiceError(response: Response, fallback?: string): Promise<ApiError> {
  const error = new ApiError(response.status, parseJson(await response.text().catch(() => "")), fallback);
  error.reported = reportedResponses.has(response);
  return error;
}
