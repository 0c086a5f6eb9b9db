import { useEffect, useEffectEvent } from "react";

/** Answers false to pass the key on to the layer below. */
type EscapeHandler = (event: KeyboardEvent) => boolean | void;

const layers: EscapeHandler[] = [];

function offerEscape(event: KeyboardEvent): void {
  // Dialogs, menus and popovers hear the key first and mark it, as does a field that uses it.
  if (event.key !== "Escape" || event.defaultPrevented || event.isComposing) return;
  if (layers.toReversed().some((handler) => handler(event) !== false)) event.preventDefault();
}

/** While `active`, takes Escape unless a layer that became active later does, and marks it as handled. */
export function useEscape(active: boolean, handler: EscapeHandler): void {
  const onEscape = useEffectEvent(handler);
  useEffect(() => {
    if (!active) return;
    const layer: EscapeHandler = (event) => onEscape(event);
    layers.push(layer);
    document.addEventListener("keydown", offerEscape);
    return () => {
      layers.splice(layers.indexOf(layer), 1);
      if (layers.length === 0) document.removeEventListener("keydown", offerEscape);
    };
  }, [active]);
}

/** Whether keys pressed on `target` are typing. The terminal and the editor type into text areas. */
export function isTextField(target: EventTarget | null): boolean {
  return (
    target instanceof HTMLElement &&
    (target.matches("input, textarea, select") || target.isContentEditable === true)
  );
}
