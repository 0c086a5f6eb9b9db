import { asText, isRecord } from "../../base/json";

/** A failed command. `name` is the back end's type: "Internal", "NotFound", "NotAuthorized" or "Rejected". */
export class IpcError extends Error {
  /** Why a "Rejected" command was refused. */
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
    const { type, message } = thrown;
    if (type === "Rejected" && isRecord(message)) {
      return new IpcError(asText(message.message) || `${command} was rejected`, type, asText(message.code));
    }
    if (typeof message === "string") return new IpcError(message, asText(type));
  }
  return new IpcError(`${command} failed`);
}

export function ipcRejectionCode(error: unknown): string | undefined {
  return error instanceof IpcError && error.name === "Rejected" ? error.code : undefined;
}

/** Whether the back end refused the command for the reason named by `code`. */
export function isRejectedWith(error: unknown, code: string): boolean {
  return ipcRejectionCode(error) === code;
}

export function isMissingFileError(error: unknown): boolean {
  return isRejectedWith(error, "file_not_found");
}
