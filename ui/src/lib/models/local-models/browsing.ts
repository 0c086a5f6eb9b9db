// Filtering and ordering the catalogue.
import type { RemoteLibraryModel } from "./catalogue";
import type { LibraryModel } from "./curated";

const collator = new Intl.Collator("en", { sensitivity: "base" });
const naturalOrder = new Intl.Collator("en", { numeric: true });
const MULTIPLIERS: Record<string, number> = { K: 1e3, M: 1e6, B: 1e9 };
const MAX_VISIBLE_CARD_TAGS = 2;

const has =
  (...wanted: string[]) =>
  ({ capabilities }: { capabilities: string[] }) =>
    wanted.some((one) => capabilities.includes(one));
const ALL = { value: "all", label: "All", keeps: () => true };
const COMMON_FILTERS = [
  { value: "coding", label: "Works in Code", keeps: has("tools") },
  { value: "vision", label: "Vision", keeps: has("vision") },
  { value: "thinking", label: "Thinking", keeps: has("thinking") },
];
const CAPABILITY_FILTERS = [
  ...COMMON_FILTERS,
  { value: "embedding", label: "Embedding", keeps: has("embedding") },
  { value: "audio", label: "Audio", keeps: has("audio") },
  { value: "cloud", label: "Cloud", keeps: has("cloud") },
  { value: "image", label: "Image", keeps: has("image", "image-prompt") },
];

export const CURATED_FILTERS = [
  { value: "featured", label: "Recommended", keeps: (model: LibraryModel) => model.featured },
  ...COMMON_FILTERS,
  { value: "small", label: "Under 3 GB", keeps: (model: LibraryModel) => model.downloadBytes < 3e9 },
  ALL,
];

export const liveFilters = (models: RemoteLibraryModel[]) => [
  ALL,
  ...CAPABILITY_FILTERS.filter(({ keeps }) => models.some(keeps)),
];

export const CATALOG_SORT_OPTIONS = [
  { value: "name", label: "Name (A–Z)" },
  { value: "name-desc", label: "Name (Z–A)" },
  { value: "ollama-pulls", label: "Ollama pulls" },
  { value: "zuvo-pulls", label: "Zuvo pulls" },
  { value: "tags", label: "Tag count" },
] as const;

export type CatalogSort = (typeof CATALOG_SORT_OPTIONS)[number]["value"];

function pullCount({ pulls }: RemoteLibraryModel): number {
  const [, number = "0", unit = ""] =
    /^([\d.]+)\s*([KMB]?)$/.exec(pulls?.trim().toUpperCase().replaceAll(",", "") ?? "") ?? [];
  return Number(number) * (MULTIPLIERS[unit] ?? 1) || 0;
}

const RANKS = {
  "ollama-pulls": pullCount,
  "zuvo-pulls": (model: RemoteLibraryModel) => model.zuvoPulls,
  tags: (model: RemoteLibraryModel) => model.tagCount ?? model.sizes.length,
};

export function sortModels(models: RemoteLibraryModel[], sort: CatalogSort): RemoteLibraryModel[] {
  if (sort === "name" || sort === "name-desc")
    return models.toSorted((a, b) => collator.compare(a.name, b.name) * (sort === "name" ? 1 : -1));
  return models
    .map((model) => ({ model, rank: RANKS[sort](model) }))
    .sort((a, b) => b.rank - a.rank)
    .map(({ model }) => model);
}

/** All tags in order, and those that a card shows: the user's own first. */
export function cardTags(listed: string[], isOwn: (tag: string) => boolean) {
  const all = [...new Set(listed.length > 0 ? listed : ["latest"])].sort(
    (a, b) => Number(b === "latest") - Number(a === "latest") || naturalOrder.compare(a, b),
  );
  const own = all.filter(isOwn);
  return { all, shown: [...new Set([...own, ...all])].slice(0, Math.max(own.length, MAX_VISIBLE_CARD_TAGS)) };
}
