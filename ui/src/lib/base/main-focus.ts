/**
 * Where the focus goes when the element that had it, or that should have it back, is gone: to the composer of
 * the conversation shown, else to the main area, so that what is typed next lands there and not on the page.
 */

/** Whether the element is in the page and in sight, and so can take the focus where the user sees it. */
export function isInSight(element: Element | null | undefined): element is HTMLElement {
  return (
    element instanceof HTMLElement &&
    element !== element.ownerDocument.body &&
    element.isConnected &&
    !element.closest("[hidden], [inert]")
  );
}

export function focusMainArea(): void {
  const main = [...document.querySelectorAll("main")].find(isInSight);
  const composer = main?.querySelector("[data-composer-input]");
  (isInSight(composer) ? composer : main)?.focus({ preventScroll: true });
}

/** Hands the focus to the main area when it is within what matches `selector`, which is about to go. */
export function focusMainAreaLeaving(selector: string): void {
  if (globalThis.document?.activeElement?.closest(selector)) focusMainArea();
}
