import { readStoredJson, writeStoredJson } from "@/lib/base/storage";
import { storedAppearance } from "./normalize";
import { type Appearance, LEGACY_KEY } from "./record";

export const DEFAULT_APPEARANCE: Appearance = { theme: "light", accent: "zuvo", density: "default" };

/**
 * The appearance last shown, kept in the page's own storage: the settings record comes from the back end only
 * after the first frame, which would otherwise always be drawn in the default theme and then change.
 */
const SHOWN_KEY = "zuvo_appearance_v1";

/**
 * The appearance to begin with, field by field: that of the settings that an older installation kept in the
 * page, which the back end is about to take over, else the one that the page showed last, else the default.
 */
export function shownAppearance(): Appearance {
  const shown = storedAppearance(readStoredJson(SHOWN_KEY), DEFAULT_APPEARANCE);
  return storedAppearance(readStoredJson(LEGACY_KEY), shown);
}

/** Sets the attributes of the page's root that the theme tokens depend on, and keeps them for the next start. */
export function applyAppearance({ theme, accent, density }: Appearance): void {
  const attributes = globalThis.document?.documentElement.dataset ?? {};
  const wanted = { theme, accent, density };
  let changed = false;
  for (const name of ["theme", "accent", "density"] as const) {
    if (attributes[name] === wanted[name]) continue;
    attributes[name] = wanted[name];
    changed = true;
  }
  if (changed) writeStoredJson(SHOWN_KEY, wanted);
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
