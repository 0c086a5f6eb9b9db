import { type KeyboardEvent, type ReactNode, useRef, useState } from "react";
import { webUrl } from "@/lib/platform/cloud";
import { type CatalogueModel, contextWindowOf } from "@/lib/models/inference";
import { openExternalUrl, type ReasoningEffort } from "@/lib/platform/ipc";
import {
  FEATURED,
  groupModels,
  localModelDetail,
  searchModels,
  sidePanelPlace,
  windowLabel,
} from "@/lib/models/picker-list";
import { navigation } from "@/lib/platform/navigation";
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
  const [panel, setPanel] = useState<{ name: string; place: "right" | "left" | "under" }>();
  const [effortUnfolded, setEffortUnfolded] = useState(false);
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

  function openPanel(name: string, row: HTMLElement, focusInside = false) {
    const menu = row.closest(".model-menu")?.getBoundingClientRect() ?? row.getBoundingClientRect();
    const place = sidePanelPlace(menu, window.innerWidth);
    setPanel((shown) => (shown?.name === name ? shown : { name, place }));
    if (focusInside)
      requestAnimationFrame(() =>
        document.querySelector<HTMLElement>(`[data-model-panel="${CSS.escape(name)}"] button`)?.focus(),
      );
  }

  function panelRow(name: string, lead: ReactNode, detail: ReactNode, content: ReactNode) {
    const isOpen = panel?.name === name;
    const row = (
      <button
        type="button"
        className="ui-option"
        aria-expanded={isOpen}
        onClick={(event) => {
          event.preventDefault();
          openPanel(name, event.currentTarget, true);
        }}
        onFocus={(event) => openPanel(name, event.currentTarget)}
        onMouseEnter={({ currentTarget }) =>
          (hoverTimer.current = setTimeout(() => openPanel(name, currentTarget), panel ? PANEL_SWITCH_MS : 0))
        }
        onMouseLeave={() => clearTimeout(hoverTimer.current)}
      >
        {lead}
        <span className="ui-option-text">{name}</span>
        <small>{detail}</small>
        <Icon name={isOpen && panel.place === "under" ? "chev-d" : "chev-r"} size={12} />
      </button>
    );
    if (isOpen && panel.place === "under")
      return (
        <div key={name}>
          {row}
          <div role="group" aria-label={name} className="model-menu-under" data-model-panel={name}>
            {content}
          </div>
        </div>
      );
    return (
      <Popover
        key={name}
        label={name}
        className="model-menu"
        data-model-panel={name}
        trigger={row}
        side={panel?.place === "right" ? "right" : "left"}
        align="end"
        sideOffset={8}
        collisionPadding={12}
        avoidCollisions={false}
        open={isOpen}
        onOpenChange={(open) => open || setPanel((shown) => (shown?.name === name ? undefined : shown))}
        onOpenAutoFocus={(event) => event.preventDefault()}
        onCloseAutoFocus={(event) => panel && event.preventDefault()}
      >
        {content}
      </Popover>
    );
  }

  const levelRows =
    effort &&
    (effort.levels.length === 0 ? (
      <p>{effort.reason}</p>
    ) : (
      effort.levels.map((level) => (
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
      ))
    ));
  const effortLevels = effort && (
    <>
      {effort.levels.length > 0 && (
        <p>Higher effort means more thorough responses, but takes longer and uses your limits faster.</p>
      )}
      {levelRows}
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
              {effort && (
                <button
                  type="button"
                  className="ui-option"
                  aria-expanded={effortUnfolded}
                  onClick={() => setEffortUnfolded(!effortUnfolded)}
                >
                  <Icon name="gauge" />
                  <span className="ui-option-text">Effort</span>
                  <small>{effort.value && EFFORT_TEXTS[effort.value].label}</small>
                  <Icon name={effortUnfolded ? "chev-d" : "chev-r"} size={12} />
                </button>
              )}
              {effortUnfolded && <div className="model-menu-under">{levelRows}</div>}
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
