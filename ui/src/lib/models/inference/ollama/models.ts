// The installed local models and what each of them can do.
import { create } from "zustand";
import { OLLAMA_PROVIDER_LABEL } from "@/lib/platform/errors";
import type { CatalogueModel } from "../catalogue-model";
import { listTags, type OllamaTag } from "./client";
import { type OllamaHealth, probeOllama, resetOllamaHealth } from "./health";

export interface LocalModel {
  id: string;
  contextLength?: number;
  parameterSizeB?: number;
  capabilities?: string[];
}

interface LocalModelsState {
  loading: boolean;
  health?: OllamaHealth;
  models: OllamaTag[];
  /** Rises when models were added or removed. */
  version: number;
}

const VISION_NAME = /vision|llava|moondream|minicpm-v|cogvlm|internvl|qwen2\.5vl|qwen[23]?-vl/;
const CAPABILITY_LABELS = {
  tools: "Tools",
  vision: "Vision",
  thinking: "Thinking",
  embedding: "Embedding",
  image: "Image",
};
const PER_BILLION: Record<string, number> = { b: 1, m: 1000, k: 1_000_000 };

export const useLocalModels = create<LocalModelsState>(() => ({ loading: false, models: [], version: 0 }));

let installed = new Map<string, LocalModel>();
let catalogueCapabilities: ReadonlyMap<string, readonly string[]> = new Map();

export const tagId = (tag: OllamaTag) => tag.model || tag.name;
const untagged = (name: string) => name.split(":")[0] ?? "";
export const baseName = (name: string) => untagged(name).trim().toLowerCase();
/** Ollama treats a name without a tag as its ":latest". */
export const normalizeTag = (name: string) => (name.includes(":") ? name : `${name}:latest`).toLowerCase();

/** What the service's catalogue knows of each base name. */
export function setCatalogueCapabilities(byBaseName: ReadonlyMap<string, readonly string[]>): void {
  catalogueCapabilities = byBaseName;
}

function isImageModelName(name: string): boolean {
  const base = baseName(name);
  return !/flux-?assistant/.test(base) && /^x\/flux|z-image/.test(base);
}

function mergedCapabilities(name: string, own?: string[]): string[] | undefined {
  const merged = new Set([...(own ?? []), ...(catalogueCapabilities.get(baseName(name)) ?? [])]);
  if (isImageModelName(name)) merged.add("image");
  if (VISION_NAME.test(baseName(name))) merged.add("vision");
  return merged.size > 0 ? [...merged] : own;
}

function parameterSizeOf(tag: OllamaTag): number | undefined {
  const [, number, unit = ""] =
    /^(\d+(?:\.\d+)?)\s*([bmk])$/i.exec(tag.details?.parameter_size?.trim() ?? "") ?? [];
  return number ? Number(number) / (PER_BILLION[unit.toLowerCase()] ?? 1) : undefined;
}

export function resolveLocalModelId(name: string): string {
  const trimmed = name.trim();
  if (!trimmed || installed.has(trimmed)) return trimmed;
  const sameBy = (key: (name: string) => string) =>
    [...installed.keys()].find((id) => key(id) === key(trimmed));
  return sameBy(normalizeTag) ?? sameBy(baseName) ?? trimmed;
}

export const localModel = (id: string) => installed.get(resolveLocalModelId(id));
const capabilitiesOf = (id: string) => mergedCapabilities(id, localModel(id)?.capabilities);
const canCode = (capabilities?: string[]) => capabilities?.includes("tools") ?? true;

export const supportsTools = (id: string) => canCode(localModel(id)?.capabilities);
export const hasVision = (id: string) => capabilitiesOf(id)?.includes("vision") ?? false;
export const hasAudio = (id: string) => capabilitiesOf(id)?.includes("audio") ?? false;
export const hasImage = (id: string) => capabilitiesOf(id)?.includes("image") ?? false;

export function isImageOnlyModel(id: string): boolean {
  const writes = capabilitiesOf(id)?.some(
    (capability) => capability === "tools" || capability === "completion",
  );
  return isImageModelName(id) || (hasImage(id) && !writes);
}

export function imageRefusalText(id: string): string {
  return `“${untagged(id)}” does not support image generation. Select a model with the Image capability (for example x/flux2-klein), or turn on hosted tools in Settings to use cloud image generation.`;
}

export function displayLabel(tag: OllamaTag): string {
  const name = untagged(tagId(tag));
  const { parameter_size: size, quantization_level: quantization } = tag.details ?? {};
  return [name.charAt(0).toUpperCase() + name.slice(1), size, quantization && `(${quantization})`]
    .filter(Boolean)
    .join(" ");
}

export function capabilityLabel(capabilities: readonly string[] | undefined): string {
  if (!capabilities?.length) return "Capabilities unknown";
  const known = Object.entries(CAPABILITY_LABELS).flatMap(([name, label]) =>
    capabilities.includes(name) ? [label] : [],
  );
  return (known.length > 0 ? known : capabilities).join(" · ");
}

/** `filter` is "all", "coding" or the name of a capability. */
export function filterByCapability<Model extends { capabilities?: string[] }>(
  models: Model[],
  filter: string,
): Model[] {
  if (filter === "all") return models;
  return models.filter(({ capabilities }) =>
    filter === "coding" ? canCode(capabilities) : capabilities?.includes(filter),
  );
}

export function chatCapable({ capabilities }: { capabilities?: string[] }): boolean {
  return !capabilities?.length || capabilities.some((capability) => capability !== "embedding");
}

const withCapabilities = (tag: OllamaTag) => ({
  ...tag,
  capabilities: mergedCapabilities(tagId(tag), tag.capabilities),
});

function pickerEntry(tag: OllamaTag): CatalogueModel {
  return {
    id: tagId(tag),
    provider: OLLAMA_PROVIDER_LABEL,
    apiProvider: OLLAMA_PROVIDER_LABEL,
    version: displayLabel(tag),
    tier: (parameterSizeOf(tag) ?? Infinity) < 10 ? "fast" : "reasoning",
    color: "#0e7c70",
    capabilities: tag.capabilities,
    mock: false,
    allowed: true,
  };
}

/** Answers the picker's entries, models that can use tools first. */
export async function loadLocalModels(): Promise<CatalogueModel[]> {
  const tags = (await listTags()).map(withCapabilities);
  const recordOf = (tag: OllamaTag): LocalModel => ({
    id: tagId(tag),
    contextLength: tag.details?.context_length,
    parameterSizeB: parameterSizeOf(tag),
    capabilities: tag.capabilities,
  });
  installed = new Map(tags.map((tag) => [tagId(tag), recordOf(tag)]));
  return tags
    .map(pickerEntry)
    .sort(
      (a, b) =>
        Number(canCode(b.capabilities)) - Number(canCode(a.capabilities)) ||
        a.version.localeCompare(b.version),
    );
}

export async function ensureLocalModelsLoaded(): Promise<void> {
  if (installed.size === 0) await loadLocalModels();
}

export async function refreshLocalModels({ raiseVersion = false } = {}): Promise<void> {
  useLocalModels.setState({ loading: true });
  resetOllamaHealth();
  const health = await probeOllama();
  const tags = health.status === "ready" ? await listTags().catch(() => []) : [];
  const models = tags.map(withCapabilities).sort((a, b) => tagId(a).localeCompare(tagId(b)));
  useLocalModels.setState(({ version }) => ({
    loading: false,
    health,
    models,
    version: version + Number(raiseVersion),
  }));
}
