// The service's sandbox for Python.
import { serviceFetch, servicePath } from "@/lib/platform/cloud";
import { readLines } from "@/lib/models/inference/lines";
import { withRunId } from "@/lib/models/inference/run-id";
import { asNumber, asRecord, isRecord, parseJson, trimmedText } from "@/lib/base/json";

export interface Limits {
  enabled: boolean;
  remainingToday?: number | null;
  maxUploadBytes: number;
}

export interface OutputFile {
  id: string;
  name: string;
  sizeBytes: number;
  mime: string;
  expiresAt: string;
  previewable: boolean;
}

export interface Program {
  code: string;
  timeoutSeconds?: number;
}

export type RunEvent =
  | { type: "stdout" | "stderr"; text?: string }
  | { type: "file"; file: OutputFile }
  | { type: "skipped"; name: string; reason: string }
  | {
      type: "done";
      exitCode?: number | null;
      durationMs?: number;
      cancelled?: boolean;
      timedOut?: boolean;
      error?: string;
      truncated?: boolean;
    };

export interface InterpreterApi {
  /** Nothing when no run can be made just now. */
  usableLimits(): Promise<Limits | undefined>;
  openSession(conversationKey: string, signal: AbortSignal): Promise<string>;
  upload(sessionId: string, name: string, content: Blob, signal: AbortSignal): Promise<void>;
  execute(sessionId: string, program: Program, signal: AbortSignal): AsyncIterable<RunEvent>;
}

export class InterpreterError extends Error {
  override name = "InterpreterError";

  constructor(
    message: string,
    readonly code = "UNKNOWN",
    readonly status = 0,
    readonly retryAfterSeconds?: number,
  ) {
    super(message);
  }
}

const SILENCE_LIMIT_MS = 60_000;
const LIMITS_LIFE_MS = { usable: 60_000, unusable: 30_000 };

const hasCode = (codes: string[]) => (error: unknown) =>
  error instanceof InterpreterError && codes.some((code) => error.code === `CODE_INTERPRETER_${code}`);

export const isUnavailable = hasCode(["DISABLED", "UNAVAILABLE", "NO_ACCESS", "CAPACITY", "DAILY_QUOTA"]);
export const isFileGone = hasCode(["FILE_EXPIRED", "FILE_NOT_FOUND"]);

async function request(path: string, options?: RequestInit): Promise<Response> {
  const response = await serviceFetch(`/code-interpreter${path}`, options);
  if (response.ok) return response;
  const { code, message, retryAfterSeconds } = asRecord(parseJson(await response.text()));
  throw new InterpreterError(
    trimmedText(message) ?? `The code runner answered ${response.status}.`,
    trimmedText(code)?.match(/^CODE_INTERPRETER_.*/)?.[0],
    response.status,
    asNumber(retryAfterSeconds),
  );
}

let knownLimits: { limits?: Limits; expiresAt: number } | undefined;

async function usableLimits(): Promise<Limits | undefined> {
  if (!knownLimits || Date.now() >= knownLimits.expiresAt) {
    const answer = await request("/limits")
      .then<Limits>((response) => response.json())
      .catch(() => undefined);
    const limits = answer?.enabled && answer.remainingToday !== 0 ? answer : undefined;
    knownLimits = { limits, expiresAt: Date.now() + LIMITS_LIFE_MS[limits ? "usable" : "unusable"] };
  }
  return knownLimits.limits;
}

async function* readRun(
  send: (signal: AbortSignal) => Promise<Response>,
  signal: AbortSignal,
): AsyncGenerator<RunEvent> {
  const silence = new AbortController();
  let timer: ReturnType<typeof setTimeout> | undefined;
  const heard = () => {
    clearTimeout(timer);
    timer = setTimeout(() => silence.abort(), SILENCE_LIMIT_MS);
  };
  try {
    heard();
    const { body } = await send(AbortSignal.any([signal, silence.signal]));
    if (!body) throw new InterpreterError("Streaming is not supported here.");
    for await (const line of readLines(body, heard)) {
      const event = parseJson(line);
      if (isRecord(event)) yield event as RunEvent;
    }
  } catch (error) {
    throw silence.signal.aborted ? new InterpreterError("The code runner stopped responding.") : error;
  } finally {
    clearTimeout(timer);
  }
}

/** The client for one turn, whose calls carry the turn's id. */
export function interpreterApi(turnId: string): InterpreterApi {
  const post = (path: string, body: object, signal: AbortSignal) =>
    request(path, withRunId<RequestInit>(turnId, { method: "POST", body: JSON.stringify(body), signal }));
  return {
    usableLimits,
    openSession: async (conversationKey, signal) =>
      (await (await post("/sessions", { conversationKey }, signal)).json()).sessionId,
    async upload(sessionId, name, body, signal) {
      const options = {
        method: "PUT",
        headers: { "Content-Type": "application/octet-stream" },
        body,
        signal,
      };
      await request(servicePath`/sessions/${sessionId}/files/${name}`, withRunId(turnId, options));
    },
    execute: (sessionId, program, signal) =>
      readRun(
        (either) =>
          post(servicePath`/sessions/${sessionId}/exec`, { language: "python", ...program }, either),
        signal,
      ),
  };
}

export async function downloadRunFile(fileId: string, purpose: "download" | "preview"): Promise<Blob> {
  return (await request(servicePath`/files/${fileId}` + (purpose === "preview" ? "/preview" : ""))).blob();
}
