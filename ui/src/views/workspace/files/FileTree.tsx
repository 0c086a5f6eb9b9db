import { type KeyboardEvent, useEffect, useId, useMemo, useRef, useState } from "react";
import type { TreeEntry } from "@/lib/platform/ipc";
import { useNavigation } from "@/lib/platform/navigation";
import { parentOf } from "@/lib/workspace/file-names";
import { useProject } from "@/lib/platform/project/store";
import { fileTree, type TreeRow, treeRows, treeScroll, useFileTree } from "@/lib/workspace/file-tree";
import { ContextMenu, Icon } from "@/views/ui";
import { FileIcon } from "../FileIcon";
import { VirtualRows, type VirtualRowsHandle } from "../VirtualRows";
import { activateEntry, confirmDelete, EntryMenu } from "./EntryMenu";
import { NameField } from "./NameField";

const MENU_ROOM = { right: 200, bottom: 280 };

const entryOf = (row: TreeRow | undefined) => (row && "entry" in row ? row.entry : undefined);
const indexOfPath = (rows: TreeRow[], path: string | undefined) =>
  path === undefined ? -1 : rows.findIndex((row) => entryOf(row)?.path === path);
const indent = (level: number, isFolder = false) => ({ paddingLeft: 8 + 14 * level + (isFolder ? 0 : 15) });

export function FileTree() {
  const { listings, expanded, clipboard } = useFileTree();
  const rows = useMemo(() => treeRows({ listings, expanded }), [listings, expanded]);
  const selected = useNavigation((state) => (state.screen === "files" ? state.filesTarget : undefined));
  /** The entry that the keyboard and the context menu act on. */
  const [cursor, setCursor] = useState<TreeEntry>();
  const [renaming, setRenaming] = useState<string>();
  const list = useRef<VirtualRowsHandle>(null);
  const revealed = useRef<string>(undefined);
  const renameAfterMenu = useRef<string>(undefined);
  const id = useId();

  const project = useProject((state) => state.project?.path ?? "");
  const rootListed = listings[""] !== undefined && listings[""].status !== "loading";
  const restored = useRef(false);

  // Until the root is listed the tree is too short to be scrolled where it was left.
  useEffect(() => {
    if (!rootListed || restored.current) return;
    restored.current = true;
    list.current?.scrollToOffset(treeScroll.of(project));
  }, [rootListed, project]);
  useEffect(() => void (selected && fileTree.reveal(selected)), [selected]);
  useEffect(() => {
    const index = selected === revealed.current ? -1 : indexOfPath(rows, selected);
    if (index < 0) return;
    revealed.current = selected;
    list.current?.scrollToRow(index, "center");
  }, [rows, selected]);

  function activate(entry: TreeEntry): void {
    if (!entry.isDir) revealed.current = entry.path;
    setCursor(entry);
    activateEntry(entry);
  }

  function moveCursor(to: TreeEntry | undefined): void {
    if (!to) return;
    setCursor(to);
    list.current?.scrollToRow(indexOfPath(rows, to.path), "nearest");
  }

  function onKeyDown(event: KeyboardEvent): void {
    // The context menu's keys bubble up through its portal.
    if (event.target !== event.currentTarget) return;
    const entries = rows.flatMap((row) => entryOf(row) ?? []);
    const at = entries.findIndex(({ path }) => path === cursor?.path);
    const entry = entries[at];
    const isOpen = entry && expanded.has(entry.path);
    const keys: Record<string, () => unknown> = {
      ArrowDown: () => moveCursor(entries[at + 1]),
      ArrowUp: () => moveCursor(entries[at - 1]),
      Home: () => moveCursor(entries[0]),
      End: () => moveCursor(entries.at(-1)),
      ArrowRight: () => entry?.isDir && (isOpen ? moveCursor(entries[at + 1]) : activate(entry)),
      ArrowLeft: () =>
        entry &&
        (isOpen ? activate(entry) : moveCursor(entries.find(({ path }) => path === parentOf(entry.path)))),
      Enter: () => entry && activate(entry),
      F2: () => setRenaming(entry?.path),
      Delete: () => entry && confirmDelete(entry),
    };
    if (!keys[event.key]) return;
    event.preventDefault();
    keys[event.key]?.();
  }

  /** The field opens only once the menu has gone, which would otherwise take the focus from it. */
  function afterMenu(event: Event): void {
    event.preventDefault();
    setRenaming(renameAfterMenu.current);
    renameAfterMenu.current = undefined;
  }

  function finishRenaming(entry: TreeEntry, name?: string): void {
    setRenaming(undefined);
    list.current?.focus();
    if (name !== undefined) void fileTree.rename(entry.path, name);
  }

  function entryRow(entry: TreeEntry, level: number) {
    const { path, name, isDir } = entry;
    const isOpen = isDir && expanded.has(path);
    return (
      <div
        id={path === cursor?.path ? id : undefined}
        role="treeitem"
        className="ws-row"
        style={indent(level, isDir)}
        title={isDir ? undefined : path}
        aria-label={name}
        aria-level={level + 1}
        aria-expanded={isDir ? isOpen : undefined}
        aria-selected={path === selected}
        data-cut={(clipboard?.cut && clipboard.path === path) || undefined}
        onClick={(event) => event.ctrlKey || activate(entry)}
        onContextMenu={() => setCursor(entry)}
      >
        {isDir && <Icon name={isOpen ? "chev-d" : "chev-r"} size={12} className="file-tree-chevron" />}
        <FileIcon path={path} folder={isDir ? (isOpen ? "open" : "closed") : undefined} />
        {path === renaming ? (
          <NameField entry={entry} onDone={(typed) => finishRenaming(entry, typed)} />
        ) : (
          <span className="truncate">{name}</span>
        )}
      </div>
    );
  }

  return (
    <ContextMenu
      items={<EntryMenu entry={cursor} onRename={(path) => (renameAfterMenu.current = path)} />}
      keepFromEdges={MENU_ROOM}
      onCloseAutoFocus={afterMenu}
    >
      <VirtualRows
        handle={list}
        rows={rows}
        role="tree"
        tabIndex={0}
        className="file-tree"
        aria-label="Project files"
        aria-activedescendant={cursor && id}
        onKeyDown={onKeyDown}
        onPointerDownCapture={(event) => event.button === 2 && setCursor(undefined)}
        onScroll={(event) => treeScroll.keep(project, event.currentTarget.scrollTop)}
      >
        {(row) =>
          "entry" in row ? (
            entryRow(row.entry, row.level)
          ) : (
            <p className="file-tree-note ws-detail" style={indent(row.level)}>
              {row.note}
            </p>
          )
        }
      </VirtualRows>
    </ContextMenu>
  );
}
