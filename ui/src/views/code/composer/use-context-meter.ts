import { useEffect, useMemo } from "react";
import { KEPT_MESSAGES, requestCompaction, useCompactions } from "@/lib/code/run/compact";
import { previewContext } from "@/lib/code/run/context-preview";
import type { ContextSnapshot } from "@/lib/platform/ipc";
import { COMPACT_FROM_PERCENT, contextReport } from "@/lib/code/run/context-report";
import type { RunChoices } from "@/lib/code/run/choices";
import {
  selectContextForMeter,
  selectProgressNotes,
  selectToolHistory,
  selectTranscript,
  sessionStore,
  useSessionParts,
} from "@/lib/session";
import { useSettings } from "@/lib/settings";
import type { CompactControl } from "@/views/composer/context/ContextCard";

const PREVIEW_DELAY_MS = 250;

export function useContextMeter(
  conversationId: string,
  projectRoot: string | undefined,
  choices: RunChoices,
  running: boolean,
) {
  const settings = useSettings();
  const compacting = useCompactions((compactions) => compactions[conversationId] !== undefined);
  const { snapshot, turns, notes, hasPages } = useSessionParts((state) => ({
    snapshot: selectContextForMeter(state, conversationId),
    turns: running ? undefined : selectTranscript(state, conversationId),
    notes: selectProgressNotes(state, conversationId),
    hasPages: Boolean(state.archives[conversationId]?.pages.length),
  }));

  useEffect(() => {
    if (!turns || !choices.model.modelId) return;
    let isCurrent = true;
    let timer: ReturnType<typeof setTimeout> | undefined;
    const show = (preview: ContextSnapshot) =>
      isCurrent && sessionStore.setContextPreview(conversationId, preview);
    previewContext(conversationId, projectRoot).then(
      ({ known, measure }) => {
        if (known) return void show(known);
        if (isCurrent) timer = setTimeout(() => measure().then(show, () => {}), PREVIEW_DELAY_MS);
      },
      () => {},
    );
    return () => {
      isCurrent = false;
      clearTimeout(timer);
    };
  }, [conversationId, projectRoot, choices, turns, notes, settings]);

  const report = contextReport(snapshot, settings.memory.maxContextTokens);
  const isShort = useMemo(
    () =>
      turns &&
      !hasPages &&
      selectToolHistory(sessionStore.getState(), conversationId, KEPT_MESSAGES + 1).length <= KEPT_MESSAGES,
    [conversationId, turns, hasPages],
  );

  function disabledReason(): string | undefined {
    if (running) return "Wait for the current run to finish";
    if (report.usedPercent < COMPACT_FROM_PERCENT)
      return `Unlocks at 50% used · now ${Math.floor(report.usedPercent)}%`;
    return isShort ? "Nothing to compact yet — it needs more than 10 messages" : undefined;
  }

  const compact: CompactControl = {
    compacting,
    disabledReason: disabledReason(),
    start: () => void requestCompaction(conversationId),
  };
  return { report, measured: snapshot !== undefined, compact };
}
