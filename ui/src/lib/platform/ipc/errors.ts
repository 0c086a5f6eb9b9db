import { asText, isRecord } from "../../base/json";

/** A failed command. `name` is the back end's type: "Internal", "NotFound", "NotAuthorized" or "Rejected". */
export class IpcError extends Error {
  /** What the page acts on: why a "Rejected" command was refused, or the reason given beside another's text. */
  readonly code?: string;

  constructor(message: string, name = "Error", code?: string) {
    super(message);
    this.name = name;
    this.code = code;
  }
}

export function toIpcError(command: string, thrown: unknown): Error {
  if (thrown instanceof Error) return thrown;
  if (typeof thrown === "string") return new IpcError(thrown);
  if (isRecord(thrown)) {
    const { type, message, code } = thrown;
    if (type === "Rejected" && isRecord(message)) {
      return new IpcError(asText(message.message) || `${command} was rejected`, type, asText(message.code));
    }
    if (typeof message === "string")
      return new IpcError(message, asText(type), typeof code === "string" ? code : undefined);
  }
  return new IpcError(`${command} failed`);
}

export function ipcRejectionCode(error: unknown): string | undefined {
  return error instanceof IpcError && error.name === "Rejected" ? error.code : undefined;
}

/** Whether the command failed for the reason that the back end names `code`, whatever the failure's type. */
export function failedWith(error: unknown, code: string): boolean {
  return error instanceof IpcError && error.code === code;
}

export function isMissingFileError(error: unknown): boolean {
  return error instanceof Error && error.message.includes("(os error 2)");
}
