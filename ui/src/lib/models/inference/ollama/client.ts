// Requests to the Ollama server of this computer. Every failure is an `OllamaError` or an abort.
import {
  classifyPullFailure,
  isAbort,
  isLocalAddress,
  OllamaError,
  ollamaErrors,
} from "@/lib/platform/errors";
import { ipcClient } from "@/lib/platform/ipc";
import { asList, asRecord, isRecord, type JsonRecord, parseJson, trimmedText } from "@/lib/base/json";
import { settingsStore } from "@/lib/settings";
import { readLines } from "../lines";
import { ollamaFetch } from "./proxy";

export type InstallStatus = "installed" | "not-installed" | "unknown";

export interface OllamaTag {
  name: string;
  model?: string;
  size?: number;
  details?: { parameter_size?: string; quantization_level?: string; context_length?: number };
  capabilities?: string[];
}

export interface PullProgress {
  status?: string;
  digest?: string;
  total?: number;
  completed?: number;
}

const INSTALL_STATUS_LIFE_MS = 30_000;

let knownInstall: { status: Promise<InstallStatus>; at: number } | undefined;

export function ollamaBaseUrl(): string {
  const address = settingsStore.get().app.localRuntimeBaseUrl.trim().replace(/\/$/, "");
  if (!isLocalAddress(address)) throw ollamaErrors.notLoopback(address);
  return address;
}

export function installStatus(): Promise<InstallStatus> {
  if (!knownInstall || Date.now() - knownInstall.at >= INSTALL_STATUS_LIFE_MS) {
    const status = ipcClient.ollama.installStatus().then<InstallStatus, InstallStatus>(
      ({ installed }) => (installed ? "installed" : "not-installed"),
      () => "unknown",
    );
    knownInstall = { status, at: Date.now() };
  }
  return knownInstall.status;
}

export function forgetInstallStatus(): void {
  knownInstall = undefined;
}

export function unreachableError(status: InstallStatus): OllamaError {
  if (status === "not-installed") return ollamaErrors.notInstalled();
  return ollamaErrors.unreachable(ollamaBaseUrl(), status === "installed");
}

export const jsonOptions = (method: string, body: object): RequestInit => ({
  method,
  headers: { "Content-Type": "application/json" },
  body: JSON.stringify(body),
});

/** Answers any response; a failure before one is the runtime being unreachable. */
export async function sendToOllama(
  path: string,
  options: RequestInit,
  signal?: AbortSignal,
): Promise<Response> {
  const address = ollamaBaseUrl() + path;
  return ollamaFetch(address, { signal, ...options }).catch(async (error: unknown) => {
    throw signal?.aborted ? error : unreachableError(await installStatus());
  });
}

export async function* readJsonLines(body: ReadableStream<Uint8Array>): AsyncGenerator<JsonRecord> {
  for await (const line of readLines(body)) {
    const value = parseJson(line);
    if (isRecord(value)) yield value;
  }
}

async function readJson(path: string, timeoutMs: number, signal?: AbortSignal): Promise<JsonRecord> {
  const limited = AbortSignal.any([AbortSignal.timeout(timeoutMs), ...(signal ? [signal] : [])]);
  const response = await sendToOllama(path, { signal: limited }, signal);
  const answer = response.ok ? parseJson(await response.text()) : undefined;
  if (!isRecord(answer)) throw unreachableError(await installStatus());
  return answer;
}

export async function getVersion(signal?: AbortSignal): Promise<string> {
  return trimmedText((await readJson("/api/version", 1500, signal)).version) ?? "unknown";
}

export async function listTags(signal?: AbortSignal): Promise<OllamaTag[]> {
  const { models } = await readJson("/api/tags", 5000, signal);
  return asList(models).filter((tag): tag is OllamaTag => Boolean(asRecord(tag).model ?? asRecord(tag).name));
}

export async function pullModel(
  name: string,
  signal: AbortSignal,
  onProgress: (progress: PullProgress) => void,
) {
  const response = await sendToOllama(
    "/api/pull",
    jsonOptions("POST", { model: name, name, stream: true }),
    signal,
  );
  try {
    if (!response.ok || !response.body) throw classifyPullFailure(name, await response.text());
    for await (const line of readJsonLines(response.body)) {
      if (line.error) throw classifyPullFailure(name, String(line.error));
      onProgress(line);
    }
  } catch (error) {
    throw isAbort(error, signal) || error instanceof OllamaError ? error : classifyPullFailure(name, "");
  }
}

export async function deleteModel(name: string): Promise<void> {
  const response = await sendToOllama("/api/delete", jsonOptions("DELETE", { model: name, name }));
  if (response.status === 404) throw ollamaErrors.modelNotFound(name);
  if (!response.ok) throw ollamaErrors.deleteFailed(name);
}
