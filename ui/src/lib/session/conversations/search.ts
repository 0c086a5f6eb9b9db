/** Finds conversations by their title, or by their project's name. */

const RECENT_LIMIT = 8;
const RESULT_LIMIT = 20;
const PROJECT_PENALTY = 500;
const WORD_BOUNDARY = /[\s\-_./\\:,()[\]]/;

export type SearchType = "all" | "chat" | "code";

export interface SearchItem {
  id: string;
  kind: "chat" | "code";
  title: string;
  updatedAt: number;
  projectName?: string;
}

export interface TitleMatch {
  score: number;
  /** The positions of the title's characters that matched. */
  marked: number[];
}

export interface SearchGroup<Item> {
  label?: string;
  results: ({ item: Item } & TitleMatch)[];
}

function wordStartOf(query: string, text: string): number {
  let at = text.indexOf(query);
  while (at > 0 && !WORD_BOUNDARY.test(text.charAt(at - 1))) at = text.indexOf(query, at + 1);
  return at;
}

function subsequenceOf(letters: string, text: string): number[] | undefined {
  const marked: number[] = [];
  for (const letter of letters.split("")) {
    const at = text.indexOf(letter, (marked.at(-1) ?? -1) + 1);
    if (at < 0) return undefined;
    marked.push(at);
  }
  return marked;
}

/** `query` is trimmed and in lower case. A prefix beats a word start, a substring, and scattered letters. */
export function matchTitle(query: string, title: string): TitleMatch | undefined {
  const text = title.toLowerCase();
  const lengthPenalty = 0.01 * text.length;
  const runAt = (at: number, base: number) => ({
    score: base - 0.1 * at - lengthPenalty,
    marked: Array.from({ length: query.length }, (_, offset) => at + offset),
  });

  const wordStart = wordStartOf(query, text);
  if (wordStart >= 0) return runAt(wordStart, wordStart === 0 ? 4000 : 3000);
  if (text.includes(query)) return runAt(text.indexOf(query), 2000);

  const marked = subsequenceOf(query.replace(/\s/g, ""), text);
  if (!marked) return undefined;
  const gaps = Math.max(...marked) - Math.min(...marked) + 1 - marked.length;
  return { score: 1000 - gaps - lengthPenalty, marked };
}

function matchItem(query: string, { title, projectName = "" }: SearchItem): TitleMatch | undefined {
  const byProject = matchTitle(query, projectName);
  return matchTitle(query, title) ?? (byProject && { score: byProject.score - PROJECT_PENALTY, marked: [] });
}

/** Groups without results are left out. */
export function searchConversations<Item extends SearchItem>(
  items: Item[],
  type: SearchType,
  text: string,
): SearchGroup<Item>[] {
  const query = text.trim().toLowerCase();
  const results = items
    .filter((item) => type === "all" || item.kind === type)
    .flatMap((item) => {
      const match = query ? matchItem(query, item) : { score: 0, marked: [] };
      return match ? [{ item, ...match }] : [];
    })
    .sort((a, b) => b.score - a.score || b.item.updatedAt - a.item.updatedAt)
    .slice(0, query ? RESULT_LIMIT : RECENT_LIMIT);

  const ofKind = (kind: SearchType) => results.filter(({ item }) => item.kind === kind);
  const groups =
    query && type === "all"
      ? [
          { label: "Chat", results: ofKind("chat") },
          { label: "Code", results: ofKind("code") },
        ]
      : [{ label: query ? undefined : "Recents", results }];
  return groups.filter((group) => group.results.length > 0);
}
