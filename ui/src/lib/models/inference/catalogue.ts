import { create } from "zustand";
import { serviceJson } from "@/lib/platform/cloud";
import {
  currentBackend,
  effectiveBackend,
  type InferenceBackend,
  providerDisplayName,
  useSettings,
} from "@/lib/settings";
import type { CatalogueModel, EffortClass } from "./catalogue-model";
import { loadLocalModels } from "./ollama/models";

type CatalogueRecord = Partial<CatalogueModel> & Pick<CatalogueModel, "id">;

/** The model whose effort rules each class follows. */
const EFFORT_MODELS: Record<EffortClass, string> = {
  choosable: "gpt-6",
  fixed: "gpt-5",
  "claude-none": "claude-haiku-4-5",
  "claude-capped": "claude-opus-4-5",
};

const useCatalogues = create<Record<InferenceBackend, CatalogueModel[]>>(() => ({ agent: [], ollama: [] }));

function entryOf({ provider = "", contextWindow, ...record }: CatalogueRecord): CatalogueModel {
  const contextWindowConfigured = record.contextWindowConfigured === true;
  return {
    ...record,
    provider,
    apiProvider: providerDisplayName(record.apiProvider || provider),
    version: record.version || record.id,
    featured: record.featured === true,
    allowed: record.allowed !== false,
    contextWindow: contextWindowConfigured ? contextWindow : undefined,
    rawContextWindow: contextWindow,
    contextWindowConfigured,
  };
}

async function loadHostedModels(): Promise<CatalogueModel[]> {
  const { models = [] } = await serviceJson<{ models?: CatalogueRecord[] }>("/agent/v1/models");
  return models.map(entryOf);
}

export interface ModelCatalogue {
  models: CatalogueModel[];
  /** Retired model ids with the ids that stand in for them. Always empty: the service retires no ids. */
  legacyReplacements: Readonly<Record<string, string>>;
}

/** When each backend's models were last loaded. */
const loadedAt: Partial<Record<InferenceBackend, number>> = {};
const loading: Partial<Record<InferenceBackend, Promise<unknown>>> = {};

/** Loads the models of the current backend afresh. */
export async function loadModelCatalogue(): Promise<ModelCatalogue> {
  const backend = currentBackend();
  const models = await (backend === "ollama" ? loadLocalModels() : loadHostedModels());
  useCatalogues.setState({ [backend]: models });
  loadedAt[backend] = Date.now();
  return { models, legacyReplacements: {} };
}

/**
 * Loads the current backend's models unless the copy in hand is younger than `maxAgeMs`; calls made meanwhile
 * wait for the same load. A failed load leaves that copy in place.
 */
export async function ensureModelCatalogue(maxAgeMs: number): Promise<void> {
  const backend = currentBackend();
  if (Date.now() - (loadedAt[backend] ?? Number.NEGATIVE_INFINITY) < maxAgeMs) return;
  loading[backend] ??= loadModelCatalogue()
    .catch(() => undefined)
    .finally(() => delete loading[backend]);
  await loading[backend];
}

export const knownModels = () => useCatalogues.getState()[currentBackend()];

/** The current backend's models as they were last loaded. */
export function useKnownModels(): CatalogueModel[] {
  const backend = useSettings(({ app }) => effectiveBackend(app));
  return useCatalogues((catalogues) => catalogues[backend]);
}

export function effortModelFor(id: string): string {
  const effortClass = useCatalogues.getState().agent.find((model) => model.id === id)?.effortClass;
  return (effortClass && EFFORT_MODELS[effortClass]) || id;
}
