import { clamp } from "@/lib/base/numbers";
import type { TooltipSide } from "./Tooltip";

const CONTROL_DELAY_MS = 250;
const TITLE_DELAY_MS = 120;
const GAP = 6;
const MARGIN = 8;

export interface Tip {
  anchor: DOMRect;
  label: string;
  shortcut?: string;
  side: TooltipSide;
}

interface Size {
  width: number;
  height: number;
}

/** On the preferred side of the anchor unless only the other has room, and always inside the window. */
export function placeTip({ anchor, side }: Tip, bubble: Size, view: Size): { left: number; top: number } {
  const above = anchor.top - GAP - bubble.height;
  const below = anchor.bottom + GAP;
  const fitsAbove = above >= MARGIN;
  const fitsBelow = below + bubble.height <= view.height - MARGIN;
  const goesAbove = side === "top" ? fitsAbove || !fitsBelow : fitsAbove && !fitsBelow;
  const centred = anchor.left + (anchor.width - bubble.width) / 2;
  return { left: clamp(centred, MARGIN, view.width - MARGIN - bubble.width), top: goesAbove ? above : below };
}

function ownerOfTip(target: EventTarget | null): HTMLElement | null {
  if (!(target instanceof Element) || target.closest(".monaco-editor")) return null;
  return target.closest("[data-tooltip], [title]:not(iframe), [data-zuvo-title]");
}

/** Keeps the system's own tooltip from showing beside ours. */
function stashTitle(element: HTMLElement): void {
  if (!element.title) return;
  element.dataset.zuvoTitle = element.title;
  element.removeAttribute("title");
}

function restoreTitle(element: HTMLElement): void {
  const { zuvoTitle } = element.dataset;
  if (zuvoTitle && !element.title) element.title = zuvoTitle;
  delete element.dataset.zuvoTitle;
}

function tipOf(element: HTMLElement): Tip | undefined {
  const { tooltip, zuvoTitle, tooltipShortcut: shortcut, tooltipSide } = element.dataset;
  const label = tooltip || zuvoTitle;
  if (!label || !element.isConnected || element.matches('[aria-haspopup][aria-expanded="true"]')) return;
  return {
    anchor: element.getBoundingClientRect(),
    label,
    shortcut,
    side: tooltipSide === "top" ? "top" : "bottom",
  };
}

/** Follows the pointer and the focus across the page, and tells `show` which tip is due, if any. */
export function watchTooltips(show: (tip: Tip | undefined) => void): () => void {
  let owner: HTMLElement | null = null;
  let timer: number | undefined;
  let movingByKeyboard = false;

  function hide(): void {
    window.clearTimeout(timer);
    show(undefined);
  }

  function moveTo(element: HTMLElement | null, delay?: number): void {
    if (element === owner) return;
    hide();
    if (owner) restoreTitle(owner);
    owner = element;
    if (!element) return;
    stashTitle(element);
    const { tooltip, tooltipDelay } = element.dataset;
    const wait = delay ?? Number(tooltipDelay ?? (tooltip ? CONTROL_DELAY_MS : TITLE_DELAY_MS));
    timer = window.setTimeout(() => show(tipOf(element)), wait);
  }

  const leave = () => moveTo(null);
  const stop = new AbortController();
  function on<Name extends keyof WindowEventMap>(name: Name, handler: (event: WindowEventMap[Name]) => void) {
    window.addEventListener(name, handler, { capture: true, passive: true, signal: stop.signal });
  }

  on("mouseover", ({ target }) => moveTo(ownerOfTip(target)));
  on("mouseout", ({ relatedTarget }) => relatedTarget ?? leave());
  on("pointerdown", () => {
    movingByKeyboard = false;
    hide();
  });
  on("keydown", ({ key }) => {
    // Focus that a closing dialog hands back is not a visit, and gets no tip.
    movingByKeyboard = key === "Tab" || key.startsWith("Arrow");
    leave();
  });
  on("focusin", ({ target }) => {
    if (movingByKeyboard && target instanceof HTMLElement && target.dataset.tooltip) moveTo(target, 0);
  });
  on("blur", hide);
  on("scroll", hide);
  on("resize", hide);

  return () => {
    stop.abort();
    leave();
  };
}
