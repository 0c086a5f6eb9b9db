export interface SearchablePage {
  id: string;
  label: string;
  section: string;
}

/** The pages that match by name or by a text, each with its matching texts. */
export function searchSettings<Page extends SearchablePage>(
  pages: readonly Page[],
  texts: Record<string, string[]>,
  query: string,
): { page: Page; snippets: string[] }[] {
  const wanted = query.trim().toLowerCase();
  const matches = (text: string) => text.toLowerCase().includes(wanted);
  return pages
    .map((page) => ({ page, snippets: wanted ? (texts[page.id] ?? []).filter(matches) : [] }))
    .filter(({ page, snippets }) => snippets.length > 0 || matches(page.label) || matches(page.section));
}
