import { hasChanges, useGit } from "@/lib/workspace/git/store";
import { useLinkedRepo, useProjectGitFacts } from "@/lib/workspace/github/project-facts";
import { Icon } from "@/views/ui";
import "./BranchChip.css";

/** The open project's branch, in the title bar. */
export function BranchChip() {
  const branchOnDisk = useProjectGitFacts((facts) => facts.branch);
  const branch = useGit((git) => git.byRepo[""]?.branch) ?? branchOnDisk;
  const isDirty = useGit((git) => Object.values(git.byRepo).some(hasChanges));
  const linked = useLinkedRepo();
  if (!branch) return null;
  return (
    <span
      className="branch-chip"
      title={linked ? `GitHub: ${linked.fullName} · branch ${branch}` : "Active Git branch"}
    >
      <Icon name={linked ? "github" : "branch"} />
      <span className="truncate">{linked ? `${linked.fullName} · ${branch}` : branch}</span>
      {isDirty && <i role="img" aria-label="Uncommitted changes" title="Uncommitted changes" />}
    </span>
  );
}
