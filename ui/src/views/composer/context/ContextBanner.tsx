import { useEffect, useState } from "react";
import { create } from "zustand";
import { type ContextLevel, type ContextReport, formatTokens } from "@/lib/code/run/context-report";
import { Button, Spinner } from "@/views/ui";
import type { CompactControl } from "./ContextCard";
import "./context.css";

const SEVERITY = { normal: 0, warn: 1, danger: 2 };

/** The level at which the warning was dismissed, by conversation, and the model it was dismissed for. */
const useDismissals = create<Record<string, { level: ContextLevel; modelId: string } | undefined>>(
  () => ({}),
);

interface ContextBannerProps {
  conversationId: string;
  report: ContextReport;
  model: { modelId: string; label: string };
  /** A run is active, so a model chosen before it is no longer news. */
  running: boolean;
  compact: CompactControl;
}

export function ContextBanner({
  conversationId,
  report: { level, usedPercent, window },
  model,
  running,
  compact,
}: ContextBannerProps) {
  const dismissal = useDismissals((dismissals) => dismissals[conversationId]);
  // Another model, with another window, makes an old dismissal void, whether or not a run is under way.
  const isVoid = dismissal !== undefined && dismissal.modelId !== model.modelId;
  useEffect(() => {
    if (isVoid) useDismissals.setState({ [conversationId]: undefined });
  }, [conversationId, isVoid]);
  const [usedModelId, setUsedModelId] = useState(model.modelId);
  if (usedModelId !== model.modelId && (running || !usedModelId)) setUsedModelId(model.modelId);
  const justSwitched = usedModelId !== model.modelId;
  const dismissed = (!isVoid && dismissal?.level) || "normal";
  if (SEVERITY[level] <= SEVERITY[dismissed]) {
    // The conversation is held until the summary comes, and nothing else in sight would say so.
    if (!compact.compacting) return null;
    return (
      <div className="context-banner" role="status" data-tone="info">
        <Spinner />
        <span>Summarising the older messages…</span>
      </div>
    );
  }

  const percent = Math.round(usedPercent);
  const state = justSwitched
    ? `${model.label} holds ${formatTokens(window)} and this chat already fills ${percent}%`
    : `Context ${percent}% full`;
  const urgent = justSwitched ? "compact before sending" : "compact now or the next reply may fail";
  return (
    <div
      className="context-banner"
      role={level === "danger" ? "alert" : "status"}
      data-tone={level === "danger" ? "danger" : "warning"}
    >
      <span>
        {state} — {level === "danger" ? urgent : "consider compacting"}
      </span>
      <Button
        size="sm"
        title={compact.disabledReason}
        busy={compact.compacting}
        disabled={Boolean(compact.disabledReason)}
        onClick={compact.start}
      >
        {compact.compacting ? "Compacting…" : "Compact now"}
      </Button>
      <Button
        size="sm"
        variant="ghost"
        aria-label="Dismiss context warning"
        onClick={() => useDismissals.setState({ [conversationId]: { level, modelId: model.modelId } })}
      >
        ×
      </Button>
    </div>
  );
}
