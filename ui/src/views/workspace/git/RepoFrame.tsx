import type { ReactNode } from "react";
import { hasChanges, selectRepo, useGit } from "@/lib/workspace/git/store";
import type { GitRepo } from "@/lib/platform/ipc";
import { useViewState } from "@/lib/workspace/view-state";
import { Icon, Notice } from "@/views/ui";
import { ChangeSection } from "./ChangeSection";
import type { RepoActions } from "./use-repo-actions";

export interface RepoProps {
  repo: GitRepo;
  asTree: boolean;
}

interface RepoFrameProps extends RepoProps {
  actions: RepoActions;
  bar: ReactNode;
  box: ReactNode;
  problem?: string;
}

/** One repository of the drawer. Among several, it has a heading and can be folded away. */
export function RepoFrame({ repo: { path, name }, asTree, actions, bar, box, problem }: RepoFrameProps) {
  const state = useGit((git) => selectRepo(git, path));
  const isAlone = useGit((git) => git.repos.length === 1);
  const [chosen, setOpen] = useViewState<boolean | undefined>(`scp.repo.${path}`, undefined);
  const open = isAlone || (chosen ?? hasChanges(state));
  const error = actions.error ?? state.error ?? problem;
  const lists = { repo: path, asTree, actions };

  return (
    <section className="repo" aria-label={name}>
      <header>
        {!isAlone && (
          <button
            type="button"
            className="ws-title"
            aria-label={`${open ? "Collapse" : "Expand"} ${name}`}
            onClick={() => setOpen(!open)}
          >
            <Icon name={open ? "chev-d" : "chev-r"} size={12} />
            <strong className="truncate">{name}</strong>
            <span className="ws-detail">Git</span>
          </button>
        )}
        {bar}
      </header>
      {/* A repository that is being worked in stays open when its last change has been committed. */}
      <div onFocus={() => setOpen(true)}>{open && box}</div>
      {error && <Notice tone="danger">{error}</Notice>}
      {open && <ChangeSection kind="staged" changes={state.staged} {...lists} />}
      {open && <ChangeSection kind="changes" changes={state.changes} {...lists} />}
      {open && !hasChanges(state) && !state.error && (
        <p className="ws-note">{state.loading ? "Reading the changes…" : "No changes yet"}</p>
      )}
    </section>
  );
}
