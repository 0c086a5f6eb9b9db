import { asList, asNumber, asRecord, asText, withoutAbsent } from "../../base/json";

export interface ContextItem {
  name: string;
  tokens: number;
}

export interface ContextCategory {
  id: string;
  label: string;
  tokens: number;
  estimated: boolean;
  count?: number;
  items?: ContextItem[];
}

/** How much of the model's context window is in use, and by what. */
export interface ContextSnapshot {
  used: number;
  window: number;
  windowEstimated: boolean;
  authoritative: boolean;
  autocompactAt: number;
  categories: ContextCategory[];
}

export function tokenCount(value: unknown): number {
  return Math.max(0, asNumber(value) ?? 0);
}

function readItems(items: unknown[]): ContextItem[] {
  return items.map(asRecord).flatMap((item) => {
    const name = asText(item.name);
    return name ? [{ name, tokens: tokenCount(item.tokens) }] : [];
  });
}

function readCategories(categories: unknown): ContextCategory[] {
  return asList(categories)
    .map(asRecord)
    .flatMap((category) => {
      const id = asText(category.id);
      if (!id) return [];
      return withoutAbsent({
        id,
        label: asText(category.label) || id,
        tokens: tokenCount(category.tokens),
        estimated: category.estimated !== false,
        count: asNumber(category.count),
        items: Array.isArray(category.items) ? readItems(category.items) : undefined,
      });
    });
}

export function readContextSnapshot(value: unknown): ContextSnapshot {
  const source = asRecord(value);
  return {
    used: tokenCount(source.used),
    window: tokenCount(source.window),
    windowEstimated: source.window_estimated === true || source.windowEstimated === true,
    authoritative: source.authoritative === true,
    autocompactAt: tokenCount(source.autocompact_at ?? source.autocompactAt),
    categories: readCategories(source.categories),
  };
}
