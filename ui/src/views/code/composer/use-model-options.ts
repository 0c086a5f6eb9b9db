import { useEffect, useState } from "react";
import {
  effortSupport,
  type EffortSupport,
  engineCapabilities,
  fastOffer,
  type ModelTarget,
} from "@/lib/models/options";

/** The effort levels of a model and its offer of Fast, once they are known. */
export function useModelOptions({ provider, modelId, local, engine }: ModelTarget) {
  const [effort, setEffort] = useState<EffortSupport>();
  const [fast, setFast] = useState<{ hint?: string }>();
  useEffect(() => {
    if (!modelId) return;
    let isCurrent = true;
    const target = { provider, modelId, local, engine };
    void engineCapabilities(target).then(
      (capabilities) => isCurrent && setEffort(effortSupport(modelId, capabilities)),
    );
    void fastOffer(target).then((offer) => isCurrent && setFast(offer));
    return () => void (isCurrent = false);
  }, [provider, modelId, local, engine]);
  return { effort, fast };
}
