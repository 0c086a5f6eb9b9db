import type { Appearance } from "./record";

export const DEFAULT_APPEARANCE: Appearance = { theme: "light", accent: "zuvo", density: "default" };

/** Sets the attributes of the page's root on which the theme tokens depend. */
export function applyAppearance(appearance: Appearance): void {
  const attributes = globalThis.document?.documentElement.dataset ?? {};
  for (const name of ["theme", "accent", "density"] as const) {
    if (attributes[name] !== appearance[name]) attributes[name] = appearance[name];
  }
}
