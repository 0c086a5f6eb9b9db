// Lays a repository's changes out as a flat list, or as a tree of folders.
import { childPath } from "@/lib/workspace/file-names";
import type { GitChange } from "./store";

export type ChangeRow = { level: number } & (
  | { change: GitChange }
  /** `label` names several folders at once when each holds nothing but the next. */
  | { folder: string; label: string; paths: string[] }
);

const byPath = (changes: readonly GitChange[]) => changes.toSorted((a, b) => a.path.localeCompare(b.path));

export const listRows = (changes: readonly GitChange[]): ChangeRow[] =>
  byPath(changes).map((change) => ({ level: 0, change }));

function contentsOf(folder: string, changes: readonly GitChange[]) {
  const files: GitChange[] = [];
  const folders = new Map<string, GitChange[]>();
  for (const change of changes) {
    // An untracked repository is listed as "name/", which is one entry and not a folder to open.
    const name = /^([^/]+)\/./.exec(change.path.slice(folder ? folder.length + 1 : 0))?.[1];
    if (name === undefined) files.push(change);
    else folders.set(name, [...(folders.get(name) ?? []), change]);
  }
  return { files, folders: [...folders].sort(([a], [b]) => a.localeCompare(b)) };
}

export function treeRows(changes: readonly GitChange[], collapsed: readonly string[]): ChangeRow[] {
  function folderRows(parent: string, label: string, inside: GitChange[], level: number): ChangeRow[] {
    const folder = childPath(parent, label);
    const { files, folders } = contentsOf(folder, inside);
    const [only] = folders;
    if (only && folders.length === 1 && files.length === 0)
      return folderRows(parent, `${label}/${only[0]}`, inside, level);
    const row = { level, folder, label, paths: inside.map(({ path }) => path) };
    return collapsed.includes(folder) ? [row] : [row, ...rowsWithin(folder, inside, level + 1)];
  }

  function rowsWithin(folder: string, inside: readonly GitChange[], level: number): ChangeRow[] {
    const { files, folders } = contentsOf(folder, inside);
    return [
      ...folders.flatMap(([name, below]) => folderRows(folder, name, below, level)),
      ...files.map((change) => ({ level, change })),
    ];
  }

  return rowsWithin("", byPath(changes), 0);
}
