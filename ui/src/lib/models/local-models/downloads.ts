// Downloads models into Ollama, one at a time. What is unfinished at the end of a launch comes back paused.
import { create } from "zustand";
import { OllamaError, ollamaErrors } from "@/lib/platform/errors";
import {
  deleteModel,
  normalizeTag,
  pullModel,
  type PullProgress,
  refreshLocalModels,
} from "@/lib/models/inference/ollama";
import { validateActiveModel } from "@/lib/models/availability";
import { clamp } from "@/lib/base/numbers";
import { currentBackend, settingsStore } from "@/lib/settings";
import { countPull } from "./catalogue";

const MODEL_NAME = /^(?=.{1,200}$)[a-z0-9][\w.-]*(\/[\w.-]+)*(:[\w.-]+)?$/i;
const SAMPLE_MS = 500;
const PUBLISH_MS = 150;

export interface DownloadItem {
  model: string;
  status: "queued" | "downloading" | "paused" | "failed" | "done";
  phase: "waiting" | "starting" | "downloading" | "verifying" | "finishing";
  completed: number;
  total: number;
  bytesPerSecond: number;
  error?: string;
  restored?: boolean;
}

type Progress = Pick<DownloadItem, "phase" | "completed" | "total" | "bytesPerSecond">;

const NOT_STARTED: Progress = { phase: "waiting", completed: 0, total: 0, bytesPerSecond: 0 };

export const useDownloads = create<{ items: DownloadItem[] }>(() => ({ items: [] }));

let running: AbortController | undefined;

const items = () => useDownloads.getState().items;
export const isSameModel = (a: string, b: string) => normalizeTag(a.trim()) === normalizeTag(b.trim());
export const isUnderWay = (item: DownloadItem | undefined) =>
  item?.status === "queued" || item?.status === "downloading";
const itemOf = (model: string) => items().find((item) => isSameModel(item.model, model));
const without = (model: string) => items().filter((item) => !isSameModel(item.model, model));

function publish(next: DownloadItem[]): void {
  useDownloads.setState({ items: next });
  const pending = next.filter(({ status }) => status !== "done").map(({ model }) => model);
  if (pending.join() !== settingsStore.get().app.ollamaPendingDownloads.join())
    settingsStore.updateApp({ ollamaPendingDownloads: pending });
}

function change(model: string, patch: Partial<DownloadItem>): void {
  publish(items().map((item) => (isSameModel(item.model, model) ? { ...item, ...patch } : item)));
}

function phaseOf(status: string, hasLayers: boolean): Progress["phase"] {
  if (/^verifying/i.test(status)) return "verifying";
  if (/^(writing|removing|success$)/i.test(status)) return "finishing";
  return hasLayers ? "downloading" : "starting";
}

/** Sums the layers of one pull, and smooths its speed. */
function progressMeter(): (event: PullProgress) => Progress {
  const layers = new Map<string, { total: number; completed: number }>();
  const sum = (field: "total" | "completed") =>
    [...layers.values()].reduce((bytes, layer) => bytes + layer[field], 0);
  let sample: { at: number; bytes: number } | undefined;
  let speed: number | undefined;
  return ({ status = "", digest, total = 0, completed = 0 }) => {
    if (digest && total > 0) layers.set(digest, { total, completed: clamp(completed, 0, total) });
    const now = { at: Date.now(), bytes: sum("completed") };
    if (layers.size > 0) sample ??= now;
    if (sample && now.at - sample.at >= SAMPLE_MS) {
      const rate = Math.max(0, ((now.bytes - sample.bytes) * 1000) / (now.at - sample.at));
      speed = speed === undefined ? rate : speed * 0.7 + rate * 0.3;
      sample = now;
    }
    const phase = phaseOf(status, layers.size > 0);
    return {
      phase,
      completed: now.bytes,
      total: sum("total"),
      bytesPerSecond: phase === "downloading" ? (speed ?? 0) : 0,
    };
  };
}

async function refreshInstalled(): Promise<void> {
  await refreshLocalModels({ raiseVersion: true });
  if (currentBackend() === "ollama") await validateActiveModel();
}

async function pull(model: string, signal: AbortSignal): Promise<void> {
  const measure = progressMeter();
  let latest = NOT_STARTED;
  let timer: ReturnType<typeof setTimeout> | undefined;
  await pullModel(model, signal, (event) => {
    latest = measure(event);
    timer ??= setTimeout(() => {
      timer = undefined;
      if (!signal.aborted) change(model, latest);
    }, PUBLISH_MS);
  }).finally(() => clearTimeout(timer));
  signal.throwIfAborted();
  change(model, {
    status: "done",
    phase: "finishing",
    bytesPerSecond: 0,
    total: latest.total,
    completed: latest.total,
  });
}

async function run(model: string): Promise<void> {
  const { signal } = (running = new AbortController());
  change(model, {
    status: "downloading",
    phase: "starting",
    error: undefined,
    restored: false,
    bytesPerSecond: 0,
  });
  try {
    await pull(model, signal);
    countPull(model);
    await refreshInstalled();
    dismissDownload(model);
  } catch (thrown) {
    const error =
      thrown instanceof OllamaError
        ? thrown.user_message
        : `The download of ${model} stopped. Resume to pick up where it left off.`;
    if (!signal.aborted) change(model, { status: "failed", bytesPerSecond: 0, error });
  }
  startNext();
}

function startNext(): void {
  const next = items().find(({ status }) => status === "queued");
  if (next && !items().some(({ status }) => status === "downloading")) void run(next.model);
}

/** Throws for a name that no model can have. */
export function startDownload(name: string): void {
  const model = name.trim();
  if (!MODEL_NAME.test(model)) throw ollamaErrors.invalidModelName();
  const known = itemOf(model);
  if (known && known.status !== "done") return resumeDownload(model);
  publish([...without(model), { model, status: "queued", ...NOT_STARTED }]);
  startNext();
}

export function pauseDownload(model: string): void {
  const item = itemOf(model);
  if (item?.status === "downloading") running?.abort();
  if (isUnderWay(item)) change(model, { status: "paused", phase: "waiting", bytesPerSecond: 0 });
  startNext();
}

export function resumeDownload(model: string): void {
  const status = itemOf(model)?.status;
  if (status === "paused" || status === "failed")
    change(model, { status: "queued", phase: "waiting", error: undefined });
  startNext();
}

export function cancelDownload(model: string): void {
  if (itemOf(model)?.status === "downloading") running?.abort();
  publish(without(model));
  startNext();
}

export function dismissDownload(model: string): void {
  const status = itemOf(model)?.status;
  if (status === "done" || status === "failed") publish(without(model));
}

export function restorePendingDownloads(): void {
  const missing = settingsStore
    .get()
    .app.ollamaPendingDownloads.filter((model) => MODEL_NAME.test(model) && !itemOf(model));
  publish([
    ...items(),
    ...missing.map((model): DownloadItem => ({ model, status: "paused", restored: true, ...NOT_STARTED })),
  ]);
}

export async function deleteLocalModel(model: string): Promise<void> {
  await deleteModel(model);
  if (itemOf(model)?.status === "done") dismissDownload(model);
  await refreshInstalled();
}
