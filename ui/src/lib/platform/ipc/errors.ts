import { asText, isRecord } from "../../base/json";

/** A failed command. `name` is the back end's type: "Internal", "NotFound", "NotAuthorized" or "Rejected". */
export class IpcError extends Error {
  /** What the page acts on: why a "Rejected" command was refused, or the reason given beside another's text. */
  readonly code?: string;
  /** For "Rejected" only: the back end's own words for the refusal, "" when it gave none. */
  readonly refusal?: string;

  constructor(message: string, name = "Error", code?: string, refusal?: string) {
    super(message);
    this.name = name;
    this.code = code;
    this.refusal = refusal;
  }
}

export function toIpcError(command: string, thrown: unknown): Error {
  if (thrown instanceof Error) return thrown;
  if (typeof thrown === "string") return new IpcError(thrown);
  if (isRecord(thrown)) {
    const { type, message, code } = thrown;
    if (type === "Rejected" && isRecord(message)) {
      const refusal = asText(message.message) ?? "";
      return new IpcError(refusal || `${command} was rejected`, type, asText(message.code), refusal);
    }
    if (typeof message === "string")
      return new IpcError(message, asText(type), typeof code === "string" ? code : undefined);
  }
  return new IpcError(`${command} failed`);
}

export function ipcRejectionCode(error: unknown): string | undefined {
  return error instanceof IpcError && error.name === "Rejected" ? error.code : undefined;
}

/** A refusal that gave no words of its own: its message only names the command, and the caller's own words say more. */
export function isUnexplainedRejection(error: unknown): boolean {
  return error instanceof IpcError && error.name === "Rejected" && error.refusal === "";
}

/** Whether the command failed for the reason that the back end names `code`, whatever the failure's type. */
export function failedWith(error: unknown, code: string): boolean {
  return error instanceof IpcError && error.code === code;
}

// The failures below are told apart by their words, as the page's reaction to them is fixed by that wording. The
// back end's interface contract test writes each such failure, as the back end sends it, to
// `testing/back-end-failures.ts`, and `errors.test.ts` holds these against it: rewording one on either side fails
// a test. Any other failure that the page must tell apart gets a code (`failedWith`).

const textOf = (error: unknown) => (error instanceof Error ? error.message : "");

/** A file that is not there: "(os error 2)" after the system's message. */
export function isMissingFileError(error: unknown): boolean {
  return textOf(error).includes("(os error 2)");
}

/** `run_answer` found no question waiting: it was settled or its run ended meanwhile. */
export function isExpiredQuestion(error: unknown): boolean {
  return (error instanceof Error && error.name === "NotFound") || /no pending question/i.test(textOf(error));
}

/** Why `run_answer` refused an answer, "" when it gave no reason, or nothing when it refused none. */
export function answerRefusal(error: unknown): string | undefined {
  return /^Invalid answer:?\s*(.*)/s.exec(textOf(error))?.[1];
}

/**
 * `run_start` found nobody signed in. A session that the service ended is refused as "NotAuthorized" with a
 * sentence of its own, which means the same.
 */
export function isSignedOutStart(error: unknown): boolean {
  const refused = error instanceof Error && error.name === "NotAuthorized";
  return refused || /ZUVO_AUTH_UNAUTHORIZED|no active session/i.test(textOf(error));
}

/** `workspace_open` found no folder at the path. */
export function isVanishedFolder(error: unknown): boolean {
  return /no longer on disk/i.test(textOf(error));
}
