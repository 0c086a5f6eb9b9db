import { type ChangeRow, listRows, treeRows } from "@/lib/workspace/git/change-rows";
import { type GitChange, gitStore } from "@/lib/workspace/git/store";
import { navigation, useNavigation } from "@/lib/platform/navigation";
import { childPath } from "@/lib/workspace/file-names";
import { useViewState } from "@/lib/workspace/view-state";
import { counted } from "@/lib/base/wording";
import { askConfirm, Icon, IconButton } from "@/views/ui";
import { FileIcon } from "../FileIcon";
import { FileLabel } from "../FileLabel";
import { StatusMark } from "../StatusMark";
import type { RepoActions } from "./use-repo-actions";

const SECTIONS = {
  staged: { title: "Staged Changes", verb: "Unstage", icon: "minus", move: gitStore.unstage },
  changes: { title: "Changes", verb: "Stage", icon: "plus", move: gitStore.stage },
} as const;

function confirmDiscard(paths: string[]): Promise<boolean> {
  const isOne = paths.length === 1;
  return askConfirm({
    title: isOne ? "Discard changes?" : `Discard ${paths.length} changes?`,
    body: `${isOne ? `Your changes to ${paths[0]}` : "All of these changes"} will be thrown away. This cannot be undone.`,
    confirmLabel: "Discard",
    icon: "discard",
    danger: true,
  });
}

interface ChangeSectionProps {
  kind: keyof typeof SECTIONS;
  repo: string;
  changes: GitChange[];
  asTree: boolean;
  actions: RepoActions;
}

export function ChangeSection({ kind, repo, changes, asTree, actions }: ChangeSectionProps) {
  const { title, verb, icon, move } = SECTIONS[kind];
  const [open, setOpen] = useViewState(`scp.section.${title}.${repo}`, true);
  const [collapsed, setCollapsed] = useViewState<string[]>(`scp.tree.${title}.${repo}`, []);
  const selected = useNavigation(({ screen, diffPath }) => (screen === "diff" ? diffPath : undefined));
  if (changes.length === 0) return null;

  async function discard(paths: string[]): Promise<void> {
    if (await confirmDiscard(paths)) actions.queue(() => gitStore.discard(paths, repo), "Could not discard.");
  }

  function buttons(paths: string[], discardLabel: string, moveLabel: string) {
    const failure = `Could not ${verb.toLowerCase()}.`;
    return (
      <>
        {kind === "changes" && (
          <IconButton icon="discard" size="sm" label={discardLabel} onClick={() => discard(paths)} />
        )}
        <IconButton
          icon={icon}
          size="sm"
          label={moveLabel}
          onClick={() => actions.queue(() => move(paths, repo), failure)}
        />
      </>
    );
  }

  function fileRow({ path, status }: GitChange, level: number) {
    const file = childPath(repo, path);
    return (
      <li
        key={path}
        className="ws-row"
        style={{ paddingLeft: 18 + 12 * level }}
        aria-current={file === selected}
      >
        <button
          type="button"
          className="ws-row-main"
          title={path}
          onClick={() => navigation.show("diff", { diffPath: file })}
        >
          <FileLabel path={path} deleted={status === "D"} nameOnly={asTree} />
        </button>
        <span className="ws-row-actions">
          {status !== "D" && (
            <IconButton
              icon="open-file"
              size="sm"
              label="Open file"
              onClick={() => navigation.openFile(file)}
            />
          )}
          {buttons([path], "Discard changes", verb)}
        </span>
        <StatusMark status={status} />
      </li>
    );
  }

  function folderRow({ folder, label, paths, level }: Extract<ChangeRow, { folder: string }>) {
    const isOpen = !collapsed.includes(folder);
    const toggle = () =>
      setCollapsed(isOpen ? [...collapsed, folder] : collapsed.filter((other) => other !== folder));
    return (
      <li key={`${folder}/`} className="ws-row" style={{ paddingLeft: 4 + 12 * level }}>
        <button type="button" className="ws-row-main" aria-expanded={isOpen} onClick={toggle}>
          <Icon name={isOpen ? "chev-d" : "chev-r"} size={12} />
          <FileIcon path={folder} folder={isOpen ? "open" : "closed"} />
          <span className="truncate">{label}</span>
        </button>
        <span className="ws-row-actions">
          {buttons(paths, "Discard changes in this folder", `${verb} this folder`)}
        </span>
        <span className="ws-count">{paths.length}</span>
      </li>
    );
  }

  const rows = asTree ? treeRows(changes, collapsed) : listRows(changes);
  return (
    <section aria-label={title}>
      <header className="ws-row change-heading">
        <button
          type="button"
          className="ws-row-main ws-heading"
          aria-expanded={open}
          onClick={() => setOpen(!open)}
        >
          <Icon name={open ? "chev-d" : "chev-r"} size={12} />
          {title}
        </button>
        <span className="change-heading-actions">
          {buttons(
            changes.map(({ path }) => path),
            "Discard all changes",
            `${verb} all changes`,
          )}
        </span>
        <span className="ws-count" title={counted(changes.length, "file")}>
          {changes.length}
        </span>
      </header>
      {open && (
        <ul className="change-list">
          {rows.map((row) => ("change" in row ? fileRow(row.change, row.level) : folderRow(row)))}
        </ul>
      )}
    </section>
  );
}
