import type { TreeEntry } from "@/lib/platform/ipc";
import { navigation } from "@/lib/platform/navigation";
import { mentionInComposer } from "@/lib/code/run/view-requests";
import { parentOf } from "@/lib/workspace/file-names";
import { fileTree, useFileTree } from "@/lib/workspace/file-tree";
import { askConfirm, MenuItem, MenuSeparator, useCopy } from "@/views/ui";

export function activateEntry({ path, isDir }: TreeEntry): void {
  if (isDir) fileTree.toggle(path);
  else navigation.openFile(path);
}

export async function confirmDelete({ path, name, isDir }: TreeEntry): Promise<void> {
  const confirmed = await askConfirm({
    title: isDir ? "Delete folder?" : "Delete file?",
    body: `Delete ${name}${isDir ? " and everything in it" : ""}? This can't be undone.`,
    confirmLabel: "Delete",
    icon: "trash",
    danger: true,
  });
  if (confirmed) await fileTree.delete(path);
}

/** The items of the tree's context menu: for an entry, or for the empty space below them. */
export function EntryMenu({
  entry,
  onRename,
}: {
  entry: TreeEntry | undefined;
  onRename(path: string): void;
}) {
  const canPaste = useFileTree((tree) => tree.clipboard !== undefined);
  const { copy } = useCopy();
  const folder = entry?.isDir ? entry.path : parentOf(entry?.path ?? "");
  const paste = (
    <MenuItem disabled={!canPaste} onSelect={() => fileTree.paste(folder)}>
      Paste
    </MenuItem>
  );

  if (!entry)
    return (
      <>
        {paste}
        <MenuItem onSelect={fileTree.refresh}>Refresh</MenuItem>
      </>
    );
  return (
    <>
      <MenuItem onSelect={() => activateEntry(entry)}>{entry.isDir ? "Open or close" : "Open"}</MenuItem>
      <MenuItem onSelect={() => mentionInComposer(entry.path)}>Add to Zuvo chat</MenuItem>
      <MenuSeparator />
      <MenuItem onSelect={() => fileTree.copy(entry.path)}>Copy</MenuItem>
      <MenuItem onSelect={() => fileTree.cut(entry.path)}>Cut</MenuItem>
      {paste}
      <MenuSeparator />
      <MenuItem onSelect={() => onRename(entry.path)}>Rename</MenuItem>
      <MenuItem onSelect={() => copy(entry.path)}>Copy path</MenuItem>
      <MenuSeparator />
      <MenuItem danger onSelect={() => confirmDelete(entry)}>
        Delete
      </MenuItem>
    </>
  );
}
