// The explorer's tree, which loads one folder at a time, and the operations on its entries.
import { create } from "zustand";
import { ipcClient, type TreeEntry } from "@/lib/platform/ipc";
import { navigation, useNavigation } from "@/lib/platform/navigation";
import { onProjectChange } from "@/lib/platform/project/store";
import { fileName } from "@/lib/base/wording";
import { operationFailure } from "./file-errors";
import { childPath, freeName, isWithin, nameProblem, parentOf } from "./file-names";
import { moveDrafts } from "./kept-drafts";

export type Listing = { status: "loading" | "error" } | { status: "ready"; entries: TreeEntry[] };

interface FileTreeState {
  /** By folder. The project's root is "". */
  listings: Record<string, Listing>;
  expanded: ReadonlySet<string>;
  clipboard?: { path: string; cut: boolean };
  problem?: string;
}

export type TreeRow = { level: number } & ({ entry: TreeEntry } | { folder: string; note: string });

const EMPTY_TREE: FileTreeState = { listings: {}, expanded: new Set() };

export const useFileTree = create(() => EMPTY_TREE);
const { getState: get, setState: set } = useFileTree;

/** The latest request for each folder. The answer to any other, or to another project's, is dropped. */
const requests = new Map<string, Promise<Listing>>();

onProjectChange(() => {
  requests.clear();
  set(EMPTY_TREE, true);
});

/** Where the tree was scrolled to, by project path: unlike the tree itself, it outlasts a change of project. */
const scrollOffsets = new Map<string, number>();

export const treeScroll = {
  of: (project: string) => scrollOffsets.get(project) ?? 0,
  keep: (project: string, offset: number) => void scrollOffsets.set(project, offset),
};

export const listFolder = (folder: string) => ipcClient.workspace.listTree(folder || undefined, 1);

async function load(folder: string): Promise<void> {
  const store = (listing: Listing) => set({ listings: { ...get().listings, [folder]: listing } });
  if (get().listings[folder]?.status !== "ready") store({ status: "loading" });
  const request = listFolder(folder).then(
    (entries): Listing => ({ status: "ready", entries }),
    (): Listing => ({ status: "error" }),
  );
  requests.set(folder, request);
  const listing = await request;
  if (requests.get(folder) === request) store(listing);
}

function expand(folder: string): void {
  if (folder) set({ expanded: new Set(get().expanded).add(folder) });
}

function collapse(isMeant: (folder: string) => boolean): void {
  set({ expanded: new Set([...get().expanded].filter((folder) => !isMeant(folder))) });
}

/** Keeps tabs, drafts and folds with an entry that moved to `to`, or drops them when it was deleted. */
function follow(from: string, to?: string): void {
  collapse((folder) => isWithin(folder, from));
  moveDrafts(from, to);
  for (const tab of useNavigation.getState().openTabs.filter((path) => isWithin(path, from))) {
    if (to) navigation.renameTab(tab, to + tab.slice(from.length));
    else navigation.closeTab(tab);
  }
}

async function operate(steps: () => Promise<void>): Promise<void> {
  set({ problem: undefined });
  await steps().catch((error: unknown) => set({ problem: operationFailure(error) }));
  await fileTree.refresh();
}

async function move(from: string, to: string): Promise<void> {
  await ipcClient.workspace.rename(from, to);
  follow(from, to);
}

export const fileTree = {
  refresh: () => Promise.all(["", ...get().expanded].map(load)),

  toggle(folder: string): void {
    if (get().expanded.has(folder)) return collapse((other) => other === folder);
    expand(folder);
    void load(folder);
  },

  /** Opens every folder above a file. */
  reveal(path: string): void {
    for (let folder = parentOf(path); folder; folder = parentOf(folder)) {
      expand(folder);
      if (get().listings[folder]?.status !== "ready") void load(folder);
    }
  },

  copy: (path: string) => set({ clipboard: { path, cut: false } }),
  cut: (path: string) => set({ clipboard: { path, cut: true } }),

  async paste(folder: string): Promise<void> {
    const { clipboard } = get();
    if (!clipboard || (clipboard.cut && parentOf(clipboard.path) === folder)) return;
    await operate(async () => {
      const taken = (await listFolder(folder)).map(({ name }) => name);
      const to = childPath(folder, freeName(fileName(clipboard.path), taken));
      await (clipboard.cut ? move : ipcClient.workspace.copy)(clipboard.path, to);
      if (clipboard.cut) set({ clipboard: undefined });
      expand(folder);
    });
  },

  async rename(path: string, typed: string): Promise<void> {
    const name = typed.trim();
    if (name === fileName(path)) return;
    const problem = nameProblem(name);
    if (problem) return set({ problem });
    await operate(() => move(path, childPath(parentOf(path), name)));
  },

  delete: (path: string) => operate(() => ipcClient.workspace.delete(path).then(() => follow(path))),
};

function noteFor(folder: string, listing: Listing | undefined): string {
  if (listing?.status === "error") return "Couldn't read this folder.";
  if (listing?.status !== "ready") return "Loading…";
  return folder ? "Empty folder" : "This project has no files yet.";
}

/** The rows that show, from top to bottom. */
export function treeRows(
  tree: Pick<FileTreeState, "listings" | "expanded">,
  folder = "",
  level = 0,
): TreeRow[] {
  const listing = tree.listings[folder];
  if (listing?.status !== "ready" || listing.entries.length === 0)
    return [{ level, folder, note: noteFor(folder, listing) }];
  return listing.entries.flatMap((entry) => [
    { level, entry },
    ...(entry.isDir && tree.expanded.has(entry.path) ? treeRows(tree, entry.path, level + 1) : []),
  ]);
}
