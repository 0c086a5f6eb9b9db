// One run of a program: its view for the user and its result for the model.
import { type InterpreterApi, InterpreterError, type OutputFile, type Program, type RunEvent } from "./api";

export type RunStatus = "running" | "done" | "failed" | "timeout" | "cancelled";

export interface StoredRun {
  code: string;
  stdout: string;
  stderr: string;
  status: RunStatus;
  exitCode: number | null;
  durationMs: number;
}

export interface CodeRunView extends StoredRun {
  id: string;
  files: OutputFile[];
}

export interface RunSummary extends CodeRunView {
  skipped: { name: string; reason: string }[];
  timedOut?: boolean;
  truncated?: boolean;
  error?: string;
}

const MAX_OUTPUT = 200_000;
const MAX_STORED_OUTPUT = 4000;
const SKIP_REASONS: Record<string, string> = {
  type_not_allowed: "this file type is not allowed",
  type_mismatch: "the file's contents do not match its extension",
  not_a_file: "not a regular file",
  unsafe_name: "the name is not allowed",
  too_large: "the file is too large",
  too_many: "too many files",
  total_too_large: "the files together are too large",
  empty: "the file is empty",
};

let runsStarted = 0;

export function runningView(id: string, code: string): CodeRunView {
  return { id, code, stdout: "", stderr: "", status: "running", exitCode: null, durationMs: 0, files: [] };
}

function appendOutput(output: string, text: string): string {
  if (output.length >= MAX_OUTPUT) return output;
  return output.length + text.length > MAX_OUTPUT
    ? `${(output + text).slice(0, MAX_OUTPUT)}\n…`
    : output + text;
}

function apply(run: RunSummary, event: RunEvent): RunSummary {
  switch (event.type) {
    case "stdout":
    case "stderr":
      return { ...run, [event.type]: appendOutput(run[event.type], event.text ?? "") };
    case "file":
      return { ...run, files: [...run.files, event.file] };
    case "skipped":
      return {
        ...run,
        skipped: [...run.skipped, { name: event.name, reason: SKIP_REASONS[event.reason] ?? event.reason }],
      };
    case "done": {
      const { exitCode = null, durationMs = 0, cancelled, timedOut, truncated, error } = event;
      const status = cancelled ? "cancelled" : timedOut ? "timeout" : error || exitCode ? "failed" : "done";
      return { ...run, status, exitCode, durationMs, timedOut, truncated, error };
    }
    default:
      return run;
  }
}

/** Throws only what the service refused; a broken connection is part of the summary. */
export async function executeRun(
  api: InterpreterApi,
  sessionId: string,
  program: Program,
  signal: AbortSignal,
  onChange: (view: CodeRunView) => void,
): Promise<RunSummary> {
  let run: RunSummary = { ...runningView(`run-${Date.now()}-${++runsStarted}`, program.code), skipped: [] };
  onChange(run);
  try {
    for await (const event of api.execute(sessionId, program, signal)) onChange((run = apply(run, event)));
  } catch (error) {
    if (!signal.aborted && error instanceof InterpreterError) throw error;
    if (!signal.aborted) run = { ...run, error: run.error ?? "The connection to the code runner was lost." };
  }
  if (signal.aborted) return { ...run, status: "cancelled" };
  return run.status === "running" ? { ...run, status: "failed" } : run;
}

function clip(text: string, limit: number): string {
  if (text.length <= limit) return text;
  const head = Math.floor(limit * 0.4);
  return `${text.slice(0, head)}\n…[${text.length - limit} characters omitted]…\n${text.slice(head - limit)}`;
}

export function resultForModel(run: RunSummary, inputFilesNotPlaced: string[]): object {
  return {
    exitCode: run.exitCode,
    ...(run.timedOut && { timedOut: true, note: "The run hit its time limit and was stopped." }),
    ...(run.truncated && { outputTruncated: true }),
    output: clip(run.stdout, 6000),
    errors: clip(run.stderr, 3000),
    files: run.files.map(({ name, sizeBytes }) => ({
      name,
      sizeKB: Math.max(1, Math.round(sizeBytes / 1024)),
    })),
    ...(run.skipped.length > 0 && { skippedFiles: run.skipped }),
    ...(run.error && { error: run.error }),
    ...(inputFilesNotPlaced.length > 0 && { inputFilesNotPlaced }),
  };
}

export function storedRun({ code, stdout, stderr, exitCode, status, durationMs }: CodeRunView): StoredRun {
  const kept = (output: string) => output.slice(0, MAX_STORED_OUTPUT);
  return { code, stdout: kept(stdout), stderr: kept(stderr), exitCode, status, durationMs };
}
