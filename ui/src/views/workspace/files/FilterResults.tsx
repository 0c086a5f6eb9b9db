import { useDeferredValue, useEffect, useMemo, useRef, useState } from "react";
import { ipcClient, type TreeEntry } from "@/lib/platform/ipc";
import { navigation, useNavigation } from "@/lib/platform/navigation";
import { useProject } from "@/lib/platform/project/store";
import { rankByPath } from "@/lib/workspace/file-names";
import { FileLabel } from "../FileLabel";

const INDEX_DEPTH = 12;
const MAX_RESULTS = 80;

async function listFiles() {
  const entries = await ipcClient.workspace.listTree(undefined, INDEX_DEPTH).catch(() => []);
  return entries.filter((entry) => !entry.isDir);
}

/**
 * The project's files, listed once and kept while the filter is cleared and typed again. The agent's
 * writes list them anew, so that its new files can be found.
 */
let index: { key: string; listing: Promise<TreeEntry[]>; files?: TreeEntry[] } | undefined;

function indexFor(key: string) {
  if (index?.key !== key) {
    const fresh: typeof index = { key, listing: listFiles() };
    void fresh.listing.then((files) => (fresh.files = files));
    index = fresh;
  }
  return index;
}

function useFileIndex(revision: number): TreeEntry[] | undefined {
  const key = `${useProject((state) => state.project?.path)}\n${revision}`;
  const [files, setFiles] = useState(() => (index?.key === key ? index.files : undefined));
  useEffect(() => {
    let isLatest = true;
    void indexFor(key).listing.then((listed) => isLatest && setFiles(listed));
    return () => void (isLatest = false);
  }, [key]);
  return files;
}

export function FilterResults({ query, revision }: { query: string; revision: number }) {
  const files = useFileIndex(revision);
  const selected = useNavigation((state) => state.filesTarget);
  const settled = useDeferredValue(query);
  const results = useMemo(() => files && rankByPath(files, settled).slice(0, MAX_RESULTS), [files, settled]);
  const list = useRef<HTMLDivElement>(null);

  useEffect(() => {
    list.current?.querySelector("[aria-current=true]")?.scrollIntoView({ block: "nearest" });
  }, [selected]);

  if (!results) return <p className="ws-note">Searching…</p>;
  if (results.length === 0) return <p className="ws-note">No files match “{query}”.</p>;
  return (
    <div ref={list} className="ws-scroll">
      {results.map(({ path }) => (
        <button
          key={path}
          type="button"
          className="ws-row"
          title={path}
          aria-current={path === selected}
          onClick={() => navigation.openFile(path)}
        >
          <FileLabel path={path} />
        </button>
      ))}
    </div>
  );
}
