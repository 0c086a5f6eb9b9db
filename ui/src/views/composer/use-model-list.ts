import { useCallback, useEffect, useRef, useState } from "react";
import { describeThrown } from "@/lib/platform/errors";
import { loadModelCatalogue, useKnownModels } from "@/lib/models/inference";
import { chatCapable, filterByCapability } from "@/lib/models/inference/ollama";
import { useSettings } from "@/lib/settings";

const FRESH_MS = 5000;

export type ModelAudience = "coding" | "chat";

/** The models that a picker offers, kept up to date. */
export function useModelList(audience: ModelAudience) {
  const known = useKnownModels();
  const local = useSettings(({ app }) => app.localRuntime === "ollama");
  const localAddress = useSettings(({ app }) => app.localRuntimeBaseUrl);
  const [outcome, setOutcome] = useState<{ error?: string }>();
  const loadedAt = useRef(0);

  const reload = useCallback(() => {
    loadedAt.current = Date.now();
    loadModelCatalogue().then(
      () => setOutcome({}),
      (error: unknown) => setOutcome({ error: describeThrown(error) }),
    );
  }, []);
  const refresh = useCallback(
    () => void ((local || Date.now() - loadedAt.current > FRESH_MS) && reload()),
    [local, reload],
  );

  useEffect(reload, [reload, local, localAddress]);
  useEffect(() => {
    if (local) return;
    window.addEventListener("focus", refresh);
    return () => window.removeEventListener("focus", refresh);
  }, [local, refresh]);

  const allowed = known.filter((model) => model.allowed);
  const models = !local
    ? allowed
    : audience === "coding"
      ? filterByCapability(allowed, "coding")
      : allowed.filter(chatCapable);
  return {
    models,
    local,
    hasAny: known.length > 0,
    loading: !outcome && known.length === 0,
    error: outcome?.error,
    reload,
    refresh,
  };
}

export type ModelList = ReturnType<typeof useModelList>;
