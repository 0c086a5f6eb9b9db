import { useEffect, useMemo } from "react";
import { searchMentions } from "@/lib/composer/mentions";
import { ipcClient, type TreeEntry } from "@/lib/ipc";
import { navigation } from "@/lib/navigation";
import type { MentionSource } from "@/views/composer";

const DEPTH = 6;
/** The keystrokes of one search share a listing. */
const LISTING_LIFE_MS = 2000;

function projectMentions(): MentionSource {
  let files = new Set<string>();
  let listing: { entries: Promise<TreeEntry[]>; at: number } | undefined;
  return {
    async search(query) {
      if (!listing || Date.now() - listing.at > LISTING_LIFE_MS)
        listing = {
          entries: ipcClient.workspace.listTree(undefined, DEPTH, true).catch(() => []),
          at: Date.now(),
        };
      const entries = await listing.entries;
      files = new Set(entries.filter((entry) => !entry.isDir).map((entry) => entry.path));
      return searchMentions(entries, query);
    },
    isKnownPath: (path) => files.has(path),
    open: (path) => navigation.openFile(path),
  };
}

export function useProjectMentions(projectRoot: string | undefined): MentionSource | undefined {
  const source = useMemo(() => (projectRoot ? projectMentions() : undefined), [projectRoot]);
  useEffect(() => void source?.search(""), [source]);
  return source;
}
