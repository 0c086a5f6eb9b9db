import { withoutAbsent } from "../../base/json";
import type { CommandArguments, CommandName } from "./command-table";
import { isMissingFileError, toIpcError } from "./errors";
import { transport } from "./transport";

type FailureListener = (command: CommandName, error: Error) => void;

const failureListeners = new Set<FailureListener>();

/** Tells `listener` of every failed command that deserves a report. */
export function onCommandFailure(listener: FailureListener): () => void {
  failureListeners.add(listener);
  return () => failureListeners.delete(listener);
}

function deservesReport(command: CommandName, error: Error): boolean {
  // Sending a report takes a snapshot and the tokens, so their failures would report themselves for ever.
  if (command === "get_system_snapshot" || command === "agent_auth_get_tokens") return false;
  return !(command === "workspace_read_file" && isMissingFileError(error));
}

/** Invokes a back-end command. The type of the answer is the return type of the wrapper that calls this. */
export async function call<Answer, Name extends CommandName>(
  command: Name,
  args?: CommandArguments<Name>,
): Promise<Answer> {
  try {
    return (await transport.invoke(command, withoutAbsent(args ?? {}))) as Answer;
  } catch (thrown) {
    const error = toIpcError(command, thrown);
    if (deservesReport(command, error)) failureListeners.forEach((listener) => listener(command, error));
    throw error;
  }
}

/** Like `call`, but answers `empty` in a plain browser, where there is no back end to ask. */
export async function callOr<Answer, Name extends CommandName>(
  empty: Answer,
  command: Name,
  args?: CommandArguments<Name>,
): Promise<Answer> {
  return transport.available() ? call(command, args) : empty;
}
