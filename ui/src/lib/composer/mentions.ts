// File mentions. The box shows "@app.ts(3-9)"; the model is sent "@src/app.ts#L3-9".
import type { TreeEntry } from "@/lib/platform/ipc";
import { fuzzyMatches, type MenuEntry } from "./triggers";

const MAX_RESULTS = 20;
const MENTION = /(?<=^|\s)@(\S+?)(?:#L(\d+(?:-\d+)?)|\((\d+(?:-\d+)?)\))?(?=\s|$)/g;

const fullPaths = new Map<string, string>();

/** The shortest mention that is not taken by another path. `reference` may end in "#L3-9". */
export function shortMention(reference: string): string {
  const [, path = reference, range] = /^(.*)#L(\d+(?:-\d+)?)$/.exec(reference) ?? [];
  const segments = path.split("/");
  const suffixes = segments.map((_, index) => segments.slice(-1 - index).join("/"));
  // A mention ends at the first space, so the short form has none.
  const short =
    suffixes
      .map((suffix) => suffix.replace(/\s/g, "_"))
      .find((suffix) => (fullPaths.get(suffix) ?? path) === path) ?? `./${path}`;
  fullPaths.set(short, path);
  return `@${short}${range ? `(${range})` : ""}`;
}

export function expandMentions(text: string): string {
  return text.replace(MENTION, (mention, token: string, longRange?: string, shortRange?: string) => {
    const path = fullPaths.get(token);
    const range = longRange ?? shortRange;
    return path ? `@${path}${range ? `#L${range}` : ""}` : mention;
  });
}

export interface TextToken {
  start: number;
  end: number;
  kind: "command" | "pdf" | "doc" | "code" | "other";
  /** The full path of a mention. */
  path?: string;
  /** Where a mention's line range begins, when it has one. */
  rangeStart?: number;
}

function mentionKind(path: string): TextToken["kind"] {
  if (/\.pdf$/i.test(path)) return "pdf";
  if (/\.(txt|md|docx?|rtf|csv)$/i.test(path)) return "doc";
  return /\.\w+$/.test(path) ? "code" : "other";
}

export function findMentions(text: string, isKnownPath: (path: string) => boolean): TextToken[] {
  return [...text.matchAll(MENTION)].flatMap(({ 0: mention, 1: token = "", index }) => {
    const path = fullPaths.get(token) ?? (isKnownPath(token) ? token : undefined);
    const end = index + mention.length;
    const rangeStart = index + 1 + token.length;
    return path
      ? [{ start: index, end, kind: mentionKind(path), path, ...(rangeStart < end && { rangeStart }) }]
      : [];
  });
}

export function searchMentions(entries: readonly TreeEntry[], typed: string): MenuEntry[] {
  const foldersOnly = typed.startsWith("/");
  const query = typed.slice(foldersOnly ? 1 : 0).toLowerCase();
  const rank = (entry: TreeEntry) => {
    const [name, path] = [entry.name.toLowerCase(), entry.path.toLowerCase()];
    const tests = [
      name === query || path === query,
      name.startsWith(query),
      path.startsWith(query),
      name.includes(query),
      path.includes(query),
      true,
    ];
    return tests.indexOf(true);
  };
  return entries
    .filter((entry) => (entry.isDir || !foldersOnly) && fuzzyMatches(query, entry.path))
    .map((entry) => ({ entry, rank: rank(entry), depth: entry.path.split("/").length }))
    .sort((a, b) => a.rank - b.rank || a.depth - b.depth)
    .slice(0, MAX_RESULTS)
    .map(({ entry }) => ({
      id: entry.path,
      label: `@${entry.path}`,
      detail: entry.name + (entry.isDir ? "/" : ""),
    }));
}
