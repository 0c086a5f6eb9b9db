import { navigation } from "@/lib/platform/navigation";
import { parentOf } from "@/lib/workspace/file-names";
import { listFolder } from "@/lib/workspace/file-tree";
import { Icon } from "@/views/ui";
import { FileIcon } from "../FileIcon";
import { useLoaded } from "../../ui/use-loaded";
import { VirtualRows } from "../VirtualRows";
import { FileBar } from "./FileBar";

export function FolderListing({ path }: { path: string }) {
  const { value: entries, error } = useLoaded(() => listFolder(path));
  const note = error ? "Couldn't read this folder." : entries ? "This folder is empty." : "Loading…";
  return (
    <>
      <FileBar path={path} />
      {path && (
        <button type="button" className="ws-row" onClick={() => navigation.openFolder(parentOf(path))}>
          <FileIcon path=".." folder="open" />
          ..
        </button>
      )}
      {entries?.length ? (
        <VirtualRows rows={entries}>
          {(entry) => (
            <button
              type="button"
              className="ws-row"
              onClick={() => (entry.isDir ? navigation.openFolder : navigation.openFile)(entry.path)}
            >
              <FileIcon path={entry.path} folder={entry.isDir ? "closed" : undefined} />
              <span className="ws-file-folder truncate">{entry.name}</span>
              {entry.isDir && <Icon name="chev-r" />}
            </button>
          )}
        </VirtualRows>
      ) : (
        <p className="ws-note">{note}</p>
      )}
    </>
  );
}
