// Which reasoning effort and speed a model allows on an engine.
import { serviceJson } from "@/lib/platform/cloud";
import { effortModelFor } from "@/lib/models/inference";
import {
  type CapabilitiesByEngine,
  type EngineCapabilities,
  type EngineId,
  ipcClient,
  type ReasoningEffort,
} from "@/lib/platform/ipc";
import { asList, asNumber, asRecord, type JsonRecord } from "@/lib/base/json";
import { EFFORT_LEVELS, type ModelChoice, NO_EFFORT } from "@/lib/settings";
import { rounded } from "@/lib/base/wording";

const PRICING_LIFE_MS = 5 * 60_000;
const PRICING_TIMEOUT_MS = 8000;
const RECORD_OF_ENGINE = { brisel: "brisel", "claude-code": "claudeAgent", codex: "codex" } as const;

export interface ModelTarget extends Pick<ModelChoice, "provider" | "modelId"> {
  local: boolean;
  engine: EngineId;
}

export interface EffortSupport {
  /** Empty when the effort cannot be chosen. */
  levels: readonly ReasoningEffort[];
  reason?: string;
}

const lookups = new Map<string, Promise<CapabilitiesByEngine | undefined>>();

/** Nothing when the back end could not say; it is then asked again next time. */
export async function engineCapabilities({
  provider,
  modelId,
  local,
  engine,
}: ModelTarget): Promise<EngineCapabilities | undefined> {
  const model = local ? modelId : effortModelFor(modelId);
  const key = `${provider} ${model} ${local}`.toLowerCase();
  if (!lookups.has(key))
    lookups.set(
      key,
      ipcClient.engineCapabilities(provider, model, local).catch(() => void lookups.delete(key)),
    );
  return (await lookups.get(key))?.[RECORD_OF_ENGINE[engine]];
}

export function effortSupport(modelId: string, capabilities: EngineCapabilities | undefined): EffortSupport {
  if (!capabilities)
    return Number(/^gpt-(\d+)/i.exec(modelId)?.[1]) >= 6
      ? { levels: EFFORT_LEVELS }
      : { levels: [], reason: "capabilities unavailable" };
  if (!capabilities.effort)
    return {
      levels: [],
      reason: capabilities.effortReason ?? NO_EFFORT,
    };
  const ceiling = EFFORT_LEVELS.findIndex((level) => level === capabilities.effortCeiling);
  return { levels: ceiling < 0 ? EFFORT_LEVELS : EFFORT_LEVELS.slice(0, ceiling + 1) };
}

export function clampEffort(
  wanted: ReasoningEffort,
  levels: readonly ReasoningEffort[],
): ReasoningEffort | undefined {
  return (
    levels.findLast((level) => EFFORT_LEVELS.indexOf(level) <= EFFORT_LEVELS.indexOf(wanted)) ?? levels[0]
  );
}

let pricing: { entries: Promise<JsonRecord[]>; expiresAt: number } | undefined;

function pricingEntries(): Promise<JsonRecord[]> {
  if (!pricing || pricing.expiresAt < Date.now()) {
    const entries = serviceJson("/billing/model-pricing", {
      signal: AbortSignal.timeout(PRICING_TIMEOUT_MS),
    }).then(
      (answer) => asList(Array.isArray(answer) ? answer : asRecord(answer).models).map(asRecord),
      () => [],
    );
    pricing = { entries, expiresAt: Date.now() + PRICING_LIFE_MS };
  }
  return pricing.entries;
}

function fastPriceHint(cells: JsonRecord[]): string | undefined {
  const inputs = cells.filter((cell) => cell.tokenClass === "input");
  const tierOf = (cell: JsonRecord) => cell.contextTier ?? "short";
  for (const tier of new Set(["short", ...inputs.map(tierOf)])) {
    const [standard, fast] = ["standard", "fast"].map((speed) =>
      asNumber(inputs.find((cell) => tierOf(cell) === tier && cell.speed === speed)?.usd),
    );
    if (standard && standard > 0 && fast !== undefined) return `≈${rounded(fast / standard, 1)}× price`;
  }
  return undefined;
}

/** Nothing when the model has no Fast. */
export async function fastOffer(target: ModelTarget): Promise<{ hint?: string } | undefined> {
  if (target.local || !(await engineCapabilities(target))?.fast) return undefined;
  const entry = (await pricingEntries()).find(
    ({ modelId }) => String(modelId).toLowerCase() === target.modelId.toLowerCase(),
  );
  const cells = asList(entry?.cells).map(asRecord);
  return asList(entry?.speeds).includes("fast") || cells.some((cell) => cell.speed === "fast")
    ? { hint: fastPriceHint(cells) }
    : undefined;
}

export async function resolveRunOptions(target: ModelTarget, effort: ReasoningEffort, wantsFast: boolean) {
  const { levels } = effortSupport(target.modelId, await engineCapabilities(target));
  const fast = wantsFast && (await fastOffer(target)) !== undefined;
  return { effort: clampEffort(effort, levels), speed: fast ? "fast" : undefined };
}
