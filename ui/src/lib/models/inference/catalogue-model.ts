export type EffortClass = "choosable" | "fixed" | "claude-none" | "claude-capped";

/** A model as the pickers list it, hosted or local. */
export interface CatalogueModel {
  id: string;
  provider: string;
  /** The provider family that requests name. */
  apiProvider: string;
  /** The display label. */
  version: string;
  providerName?: string;
  providerLogoUrl?: string;
  featured?: boolean;
  description?: string;
  tier?: string;
  color?: string;
  allowed: boolean;
  disabledReason?: string;
  mock?: boolean;
  /** Local models only. */
  capabilities?: string[];
  attachmentFormats?: string[];
  reasoningLevels?: string[];
  effortClass?: EffortClass;
  defaultEffort?: string;
  supportsTools?: boolean;
  contextWindow?: number;
  rawContextWindow?: number;
  contextWindowConfigured?: boolean;
}

/** A catalogue's stand-in model counts as its first real OpenAI one. */
export function catalogueModelOf(models: readonly CatalogueModel[], id: string): CatalogueModel | undefined {
  const entry = models.find((model) => model.id === id);
  return (entry?.mock && models.find((model) => model.apiProvider === "OpenAI" && !model.mock)) || entry;
}

export function contextWindowOf(model: CatalogueModel | undefined): {
  contextWindow?: number;
  configured: boolean;
} {
  const size = model?.rawContextWindow ?? model?.contextWindow ?? 0;
  if (!model || !Number.isFinite(size) || size <= 0) return { configured: false };
  return {
    contextWindow: size,
    configured: model.contextWindowConfigured === true || (model.contextWindow ?? 0) > 0,
  };
}
