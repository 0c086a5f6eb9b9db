import { asRecord, oneOf } from "@/lib/base/json";
import { readStoredJson, writeStoredJson } from "@/lib/base/storage";
import { ACCENTS, type Appearance, DENSITIES, LEGACY_KEY, THEMES } from "./record";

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
  const stored = [asRecord(readStoredJson(LEGACY_KEY)), asRecord(readStoredJson(SHOWN_KEY))];
  const pick = <T>(name: keyof Appearance, choices: readonly T[], otherwise: T) =>
    stored.map((source) => oneOf(source[name], choices)).find((value) => value !== undefined) ?? otherwise;
  return {
    theme: pick("theme", THEMES, DEFAULT_APPEARANCE.theme),
    accent: pick("accent", ACCENTS, DEFAULT_APPEARANCE.accent),
    density: pick("density", DENSITIES, DEFAULT_APPEARANCE.density),
  };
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
