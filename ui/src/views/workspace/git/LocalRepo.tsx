import { BranchBar } from "./BranchBar";
import { CommitBox } from "./CommitBox";
import { RepoFrame, type RepoProps } from "./RepoFrame";
import { useRepoActions } from "./use-repo-actions";

export function LocalRepo(props: RepoProps) {
  const actions = useRepoActions();
  const { path } = props.repo;
  return (
    <RepoFrame
      {...props}
      actions={actions}
      bar={<BranchBar repo={path} actions={actions} />}
      box={<CommitBox repo={path} actions={actions} />}
    />
  );
}
