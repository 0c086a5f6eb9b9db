import { useDeferredValue, useEffect, useMemo, useRef } from "react";
import { ipcClient } from "@/lib/ipc";
import { navigation, useNavigation } from "@/lib/navigation";
import { rankByPath } from "@/lib/workspace/file-names";
import { FileLabel } from "../FileLabel";
import { useLoaded } from "../use-loaded";

const INDEX_DEPTH = 12;
const MAX_RESULTS = 80;

async function listFiles() {
  const entries = await ipcClient.workspace.listTree(undefined, INDEX_DEPTH).catch(() => []);
  return entries.filter((entry) => !entry.isDir);
}

export function FilterResults({ query, revision }: { query: string; revision: number }) {
  const files = useLoaded(listFiles, revision).value;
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
