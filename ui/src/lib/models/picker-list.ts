// How the model picker lists a catalogue.
import type { CatalogueModel } from "@/lib/models/inference";
import { capabilityLabel } from "@/lib/models/inference/ollama";

export const FEATURED = "Featured";

export function searchModels(models: readonly CatalogueModel[], query: string): CatalogueModel[] {
  const words = query.toLowerCase().split(/\s+/);
  return models.filter(({ version, provider, providerName = "", id }) =>
    words.every((word) => `${version} ${provider} ${providerName} ${id}`.toLowerCase().includes(word)),
  );
}

export function groupModels(models: readonly CatalogueModel[]): { name: string; models: CatalogueModel[] }[] {
  const groups = new Map<string, CatalogueModel[]>([[FEATURED, []]]);
  for (const model of models) {
    const name = model.featured
      ? FEATURED
      : model.providerName || (/^\p{L}+/u.exec(model.version)?.[0] ?? model.provider);
    groups.set(name, [...(groups.get(name) ?? []), model]);
  }
  return [...groups].flatMap(([name, members]) => (members.length > 0 ? [{ name, models: members }] : []));
}

export const localModelDetail = ({ capabilities, tier }: CatalogueModel) =>
  `${capabilityLabel(capabilities)} · ${tier === "fast" ? "Fast" : "Reasoning"}`;

export function windowLabel(tokens: number): string {
  if (tokens < 1000) return String(tokens);
  return tokens < 1e6 ? `${Math.round(tokens / 1000)}K` : `${(tokens / 1e6).toFixed(1)}M`;
}

/** Room that a side panel needs beside the menu: its width and the gap to the menu. */
const SIDE_PANEL_ROOM = 312;

/** Where a side panel of the menu opens: beside it where there is room, else under its row. */
export function sidePanelPlace(
  menu: { left: number; right: number },
  windowWidth: number,
): "right" | "left" | "under" {
  if (windowWidth - menu.right >= SIDE_PANEL_ROOM) return "right";
  return menu.left >= SIDE_PANEL_ROOM ? "left" : "under";
}
