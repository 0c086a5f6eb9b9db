import type { Appearance } from "./record";

export const DEFAULT_APPEARANCE: Appearance = { theme: "light", accent: "zuvo", density: "default" };

/** Sets the attributes of the page's root on which the theme tokens depend. */
export function applyAppearance(appearance: Appearance): void {
  const attributes = globalThis.document?.documentElement.dataset ?? {};
  for (const name of ["theme", "accent", "density"] as const) {
    if (attributes[name] !== appearance[name]) attributes[name] = appearance[name];
  }
}

/** The present value of a CSS variable, for what is drawn without style sheets. */
export const themeToken = (name: string) =>
  getComputedStyle(document.documentElement).getPropertyValue(name).trim();

/** Calls `handler` after each change of the theme or the accent, until the returned function is called. */
export function onThemeChange(handler: () => void): () => void {
  const observer = new MutationObserver(handler);
  observer.observe(document.documentElement, { attributeFilter: ["data-theme", "data-accent"] });
  return () => observer.disconnect();
}
