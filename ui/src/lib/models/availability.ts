// Keeps the active model one that the current backend really offers.
import { create } from "zustand";
import { loadModelCatalogue } from "@/lib/models/inference/catalogue";
import type { CatalogueModel } from "@/lib/models/inference/catalogue-model";
import { type OllamaHealth, probeOllama, resetOllamaHealth } from "@/lib/models/inference/ollama/health";
import { currentBackend, type InferenceBackend, type ModelChoice, settingsStore } from "@/lib/settings";

type Finding =
  | { status: "idle" | "checking" | "catalog-unavailable" | "ok" }
  | { status: "runtime-unavailable"; health: OllamaHealth }
  | { status: "replaced"; previousLabel: string; next: ModelChoice };

export type ModelAvailability = Finding & { backend: InferenceBackend };

export const useModelAvailability = create<ModelAvailability>(() => ({ status: "idle", backend: "agent" }));

let newestCheck = 0;

export const choiceOf = ({ apiProvider, id, version }: CatalogueModel): ModelChoice => ({
  provider: apiProvider,
  modelId: id,
  label: version,
});

function settleActiveModel(models: CatalogueModel[], backend: InferenceBackend): Finding {
  const { model: stored, app } = settingsStore.get();
  const hosted = backend === "agent";
  const withId = (id: string) => models.find((model) => model.id === id);
  // The service may give a model a new id; its label still names the user's choice.
  const relabelled =
    hosted && stored.activeModelId
      ? models.find(({ version }) => version === stored.activeModelLabel)
      : undefined;
  const active = withId(stored.activeModelId) ?? relabelled;

  if (active?.allowed) {
    const { id, version, apiProvider } = active;
    const changed =
      id !== stored.activeModelId ||
      version !== stored.activeModelLabel ||
      apiProvider !== stored.activeProvider;
    if (changed) settingsStore.setActiveModel(choiceOf(active));
    return { status: "ok" };
  }
  const replacement = [hosted ? withId(app.defaultModelId) : undefined, ...models].find(
    (model) => model?.allowed,
  );
  if (!replacement)
    return hosted
      ? { status: "catalog-unavailable" }
      : { status: "runtime-unavailable", health: { status: "no-models" } };
  const next = choiceOf(replacement);
  settingsStore.setActiveModel(next);
  if (!stored.activeModelId) return { status: "ok" };
  return { status: "replaced", previousLabel: stored.activeModelLabel || stored.activeModelId, next };
}

function standingReplacement(backend: InferenceBackend): ModelAvailability | undefined {
  const state = useModelAvailability.getState();
  const shown = state.status === "replaced" && state.backend === backend;
  return shown && state.next.modelId === settingsStore.get().model.activeModelId ? state : undefined;
}

/** Never rejects. A check that a newer one or a change of backend has overtaken changes nothing. */
export async function validateActiveModel(): Promise<ModelAvailability> {
  const check = ++newestCheck;
  const backend = currentBackend();
  const overtaken = () => check !== newestCheck || backend !== currentBackend();
  const conclude = (finding: Finding) => {
    // A replacement stays in view until it is dismissed: the checks that follow it (a window focus,
    // the account taking the new model) find that model fine, and must not take the notice away.
    // A runtime problem stays in view while it is checked again, so that the notice and the page around it
    // do not jump away from under the "Check again" that was pressed.
    const standing = standingReplacement(backend);
    const shown = useModelAvailability.getState();
    const keepsNotice =
      (standing && (finding.status === "checking" || finding.status === "ok")) ||
      (finding.status === "checking" && shown.status === "runtime-unavailable" && shown.backend === backend);
    if (!keepsNotice) useModelAvailability.setState({ ...finding, backend }, true);
    return useModelAvailability.getState();
  };
  conclude({ status: "checking" });

  const health = backend === "ollama" ? await probeOllama() : undefined;
  if (overtaken()) return useModelAvailability.getState();
  if (health && health.status !== "ready") {
    if (health.status === "no-models" && settingsStore.get().model.activeModelId)
      settingsStore.forgetActiveModel(backend);
    return conclude({ status: "runtime-unavailable", health });
  }

  const catalogue = await loadModelCatalogue().catch(() => undefined);
  if (overtaken()) return useModelAvailability.getState();
  return conclude(
    catalogue ? settleActiveModel(catalogue.models, backend) : { status: "catalog-unavailable" },
  );
}

export function recheckActiveModel(): Promise<ModelAvailability> {
  resetOllamaHealth();
  return validateActiveModel();
}

export function dismissReplacement(): void {
  const { status, backend } = useModelAvailability.getState();
  if (status === "replaced") useModelAvailability.setState({ status: "ok", backend }, true);
}
