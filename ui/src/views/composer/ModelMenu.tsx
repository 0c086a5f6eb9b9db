import { type KeyboardEvent, type ReactNode, useRef, useState } from "react";
import { webUrl } from "@/lib/cloud";
import { type CatalogueModel, contextWindowOf } from "@/lib/inference";
import { openExternalUrl, type ReasoningEffort } from "@/lib/ipc";
import { FEATURED, groupModels, localModelDetail, searchModels, windowLabel } from "@/lib/models/picker-list";
import { navigation } from "@/lib/navigation";
import { EFFORT_TEXTS } from "@/lib/settings";
import { Badge, Icon, Input, Popover } from "@/views/ui";
import { ModelListProblem } from "./ModelListProblem";
import type { ModelAudience, ModelList } from "./use-model-list";

/** Lets the pointer cross other rows on its way into an open side panel. */
const PANEL_SWITCH_MS = 300;

export interface EffortControl {
  value: ReasoningEffort | undefined;
  /** Empty when the model takes no effort; `reason` then says why. */
  levels: readonly ReasoningEffort[];
  reason?: string;
  onChange(level: ReasoningEffort): void;
}

interface ModelMenuProps {
  list: ModelList;
  audience: ModelAudience;
  selectedId: string;
  effort?: EffortControl;
  query: string;
  onQuery(query: string): void;
  onPick(model: CatalogueModel): void;
  onClose(): void;
}

/** The provider's logo, or an empty place of the same size, so that the names line up. */
const logo = (url: string | undefined) =>
  url ? (
    <img src={url} alt="" onError={(event) => (event.currentTarget.hidden = true)} />
  ) : (
    <span className="model-logo" />
  );
const tick = (checked: boolean) => checked && <Icon name="check" className="ui-option-check" />;

export function ModelMenu({
  list,
  audience,
  selectedId,
  effort,
  query,
  onQuery,
  onPick,
  onClose,
}: ModelMenuProps) {
  const [panel, setPanel] = useState<string>();
  const [highlighted, setHighlighted] = useState(0);
  const hoverTimer = useRef<ReturnType<typeof setTimeout>>(undefined);
  const isFlat = list.local || query.trim() !== "";
  const groups = groupModels(searchModels(list.models, query));
  const flat = isFlat ? groups.flatMap((group) => group.models) : [];

  function onSearchKey(event: KeyboardEvent) {
    const model = flat[highlighted];
    if (!model || !["Enter", "ArrowUp", "ArrowDown"].includes(event.key)) return;
    event.preventDefault();
    if (event.key === "Enter") onPick(model);
    else setHighlighted((highlighted + (event.key === "ArrowUp" ? flat.length - 1 : 1)) % flat.length);
  }

  function modelRow(model: CatalogueModel) {
    const { contextWindow } = contextWindowOf(model);
    const isHighlighted = model === flat[highlighted];
    return (
      <button
        key={model.id}
        ref={isHighlighted ? (row) => void row?.scrollIntoView?.({ block: "nearest" }) : undefined}
        type="button"
        className="ui-option"
        aria-current={model.id === selectedId}
        data-highlighted={isHighlighted || undefined}
        onClick={() => onPick(model)}
      >
        {logo(model.providerLogoUrl)}
        <span className="ui-option-text">
          {model.version}
          <small>{list.local ? localModelDetail(model) : model.description}</small>
        </span>
        {contextWindow && <small>{windowLabel(contextWindow)}</small>}
        {tick(model.id === selectedId)}
      </button>
    );
  }

  function panelRow(name: string, lead: ReactNode, detail: ReactNode, content: ReactNode) {
    const row = (
      <button
        type="button"
        className="ui-option"
        onClick={(event) => {
          event.preventDefault();
          setPanel(name);
        }}
        onMouseEnter={() =>
          (hoverTimer.current = setTimeout(() => setPanel(name), panel ? PANEL_SWITCH_MS : 0))
        }
        onMouseLeave={() => clearTimeout(hoverTimer.current)}
      >
        {lead}
        <span className="ui-option-text">{name}</span>
        <small>{detail}</small>
        <Icon name="chev-r" size={12} />
      </button>
    );
    return (
      <Popover
        key={name}
        label={name}
        className="model-menu"
        trigger={row}
        side="left"
        align="end"
        sideOffset={8}
        collisionPadding={12}
        open={panel === name}
        onOpenChange={(open) => open || setPanel((shown) => (shown === name ? undefined : shown))}
        onCloseAutoFocus={(event) => panel && event.preventDefault()}
      >
        {content}
      </Popover>
    );
  }

  const effortLevels = effort && (
    <>
      <p>
        {effort.levels.length > 0
          ? "Higher effort means more thorough responses, but takes longer and uses your limits faster."
          : effort.reason}
      </p>
      {effort.levels.map((level) => (
        <button
          key={level}
          type="button"
          className="ui-option"
          aria-current={level === effort.value}
          onClick={() => {
            effort.onChange(level);
            onClose();
          }}
        >
          <span className="ui-option-text">
            {EFFORT_TEXTS[level].label} {level === "medium" && <Badge>Default</Badge>}
            <small>{EFFORT_TEXTS[level].description}</small>
          </span>
          {tick(level === effort.value)}
        </button>
      ))}
    </>
  );
  const link = (label: string, open: () => unknown) => (
    <button
      type="button"
      className="ui-option"
      onClick={() => {
        onClose();
        open();
      }}
    >
      <span className="ui-option-text">{label}</span>
      <Icon name="external" size={12} />
    </button>
  );
  const pricing = link("Model pricing", () =>
    openExternalUrl(import.meta.env.VITE_ZUVO_PRICING_URL || webUrl("/pricing")).catch(console.error),
  );

  return (
    <>
      <Input
        icon="search"
        aria-label="Search models"
        placeholder="Search models"
        value={query}
        onChange={(event) => {
          onQuery(event.target.value);
          setHighlighted(0);
        }}
        onKeyDown={onSearchKey}
      />
      <div className="model-menu-list">
        <ModelListProblem list={list} audience={audience} />
        {groups.length === 0 && list.models.length > 0 && <p>No models match</p>}
        {groups.map(({ name, models }) =>
          isFlat ? (
            <section key={name} aria-label={name}>
              <h4>{name}</h4>
              {models.map(modelRow)}
            </section>
          ) : (
            panelRow(
              name,
              name === FEATURED ? <Icon name="spark" /> : logo(models[0]?.providerLogoUrl),
              models.length,
              models.map(modelRow),
            )
          ),
        )}
      </div>
      <footer>
        {!isFlat &&
          panelRow(
            "Advanced",
            <Icon name="sliders" />,
            undefined,
            <>
              {effort && <h4>Effort</h4>}
              {effortLevels}
              {pricing}
            </>,
          )}
        {isFlat &&
          effort &&
          panelRow(
            "Effort",
            <Icon name="gauge" />,
            effort.value && EFFORT_TEXTS[effort.value].label,
            effortLevels,
          )}
        {list.local
          ? link("Download or manage models", () => navigation.openSettings("local-models"))
          : isFlat && pricing}
      </footer>
    </>
  );
}
