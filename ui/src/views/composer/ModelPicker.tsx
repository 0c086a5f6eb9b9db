import { useEffect, useEffectEvent, useRef, useState } from "react";
import {
  MODEL_SWITCH_COPY,
  needsSwitchConfirm,
  writeModelSwitchSkip,
} from "@/lib/models/model-switch-confirm";
import type { CatalogueModel } from "@/lib/models/inference";
import { choiceOf } from "@/lib/models/availability";
import { clampEffort } from "@/lib/models/options";
import { allowedEfforts, effortLabel, type ModelChoice, NO_EFFORT, useSettings } from "@/lib/settings";
import { ConfirmDialog, Icon, Popover } from "@/views/ui";
import { type EffortControl, ModelMenu } from "./ModelMenu";
import { type ModelAudience, useModelList } from "./use-model-list";
import "./pickers.css";

interface ModelPickerProps {
  value: ModelChoice;
  audience: ModelAudience;
  effort?: EffortControl;
  disabled?: boolean;
  /** Whether the conversation's prompt cache is warm, which makes a switch worth confirming. */
  hasWarmCache?(): boolean;
  onChange(model: ModelChoice): void;
  /** Takes the focus once a model is picked, so that typing goes on in the message box. */
  onChosen?(): void;
}

export function ModelPicker({
  value,
  audience,
  effort,
  disabled,
  hasWarmCache,
  onChange,
  onChosen,
}: ModelPickerProps) {
  const list = useModelList(audience);
  const defaultModelId = useSettings(({ app }) => app.defaultModelId);
  const [open, setOpen] = useState(false);
  const [query, setQuery] = useState("");
  const [toConfirm, setToConfirm] = useState<ModelChoice>();
  const picked = useRef(false);
  const selected = list.models.find((model) => model.id === value.modelId);

  // A model that was renamed keeps its place; one that is gone makes way for the default, else the first.
  const fitting =
    selected ??
    (list.local
      ? list.models[0]
      : (list.models.find((model) => model.version === value.label) ??
        list.models.find((model) => model.id === defaultModelId) ??
        list.models[0]));
  const correction =
    value.modelId && fitting && (fitting !== selected || fitting.version !== value.label)
      ? fitting
      : undefined;
  const correct = useEffectEvent((model: CatalogueModel) => onChange(choiceOf(model)));
  useEffect(() => correction && correct(correction), [correction]);

  function toggle(next: boolean) {
    setOpen(next);
    setQuery("");
    if (next) list.refresh();
  }

  function pick(model: CatalogueModel) {
    const asks = needsSwitchConfirm(hasWarmCache?.() ?? false, value.modelId, model.id);
    // A confirmation takes the focus itself.
    picked.current = !asks;
    toggle(false);
    if (asks) setToConfirm(choiceOf(model));
    else onChange(choiceOf(model));
  }

  function focusAfterPick(event: Event) {
    const moveOn = picked.current && onChosen;
    picked.current = false;
    if (!moveOn) return;
    event.preventDefault();
    onChosen();
  }

  function confirm(model: ModelChoice, skipFromNowOn: boolean) {
    if (skipFromNowOn) writeModelSwitchSkip(true);
    setToConfirm(undefined);
    onChange(model);
  }

  function clearQueryFirst(event: KeyboardEvent) {
    if (!query) return;
    event.preventDefault();
    setQuery("");
  }

  const levels = allowedEfforts(effort?.levels ?? [], selected?.reasoningLevels);
  const shownEffort = effort && {
    ...effort,
    levels,
    reason: effort.reason ?? (levels.length === 0 ? NO_EFFORT : undefined),
    value: effort.value && clampEffort(effort.value, levels),
  };
  const nothingInstalled = list.local && !list.loading && list.models.length === 0;
  const label = nothingInstalled
    ? `No ${list.hasAny ? audience : "local"} models`
    : (selected?.version ?? (value.label || "Select model"));
  const trigger = (
    <button
      type="button"
      className="composer-control model-trigger"
      aria-label={`Model: ${label}`}
      disabled={disabled}
    >
      <span className="truncate">{label}</span>
      {shownEffort?.value && <small>{effortLabel(shownEffort.value)}</small>}
      <Icon name="chev-d" size={12} />
    </button>
  );

  return (
    <>
      <Popover
        label="Models"
        className="model-menu"
        trigger={trigger}
        side="top"
        align="end"
        collisionPadding={12}
        open={open}
        onOpenChange={toggle}
        onEscapeKeyDown={clearQueryFirst}
        onCloseAutoFocus={focusAfterPick}
      >
        <ModelMenu
          list={list}
          audience={audience}
          selectedId={value.modelId}
          effort={shownEffort}
          query={query}
          onQuery={setQuery}
          onPick={pick}
          onClose={() => toggle(false)}
        />
      </Popover>
      {toConfirm && (
        <ConfirmDialog
          title={MODEL_SWITCH_COPY.title}
          body={MODEL_SWITCH_COPY.body(toConfirm.label)}
          checkboxLabel={MODEL_SWITCH_COPY.checkbox}
          confirmLabel={MODEL_SWITCH_COPY.confirm}
          onConfirm={(skip) => confirm(toConfirm, skip)}
          onCancel={() => setToConfirm(undefined)}
        />
      )}
    </>
  );
}
