import { useEffect, useMemo } from "react";
import { searchMentions } from "@/lib/composer/mentions";
import { ipcClient, type TreeEntry } from "@/lib/platform/ipc";
import { navigation } from "@/lib/platform/navigation";
import type { MentionSource } from "@/views/composer";

const DEPTH = 6;

/** Each search lists the project afresh, so that files made since the last one can be mentioned. */
function projectMentions(): MentionSource {
  let files = new Set<string>();
  return {
    async search(query) {
      const entries: TreeEntry[] = await ipcClient.workspace.listTree(undefined, DEPTH, true).catch(() => []);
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
