import { branchPageUrl } from "@/lib/workspace/github/api";
import { openExternalUrl } from "@/lib/platform/ipc";
import { addToast } from "@/lib/base/toasts";
import { MenuItem, MenuSeparator, useCopy } from "@/views/ui";
import type { Publishing } from "./use-publishing";

export function openPage(url = ""): void {
  openExternalUrl(url).catch(() => addToast({ type: "danger", title: "Could not open GitHub." }));
}

export function PublishMenuItems({
  publishing,
  onCreateBranch,
}: {
  publishing: Publishing;
  onCreateBranch(): void;
}) {
  const { publisher, ledger, branches, actions } = publishing;
  const busy = actions.running !== undefined;
  const { copy } = useCopy();
  return (
    <>
      <MenuSeparator />
      <MenuItem icon="branch-plus" disabled={busy || !branches} onSelect={onCreateBranch}>
        Create branch on GitHub…
      </MenuItem>
      {publishing.stagedFiles > 0 && (
        <MenuItem icon="commit" disabled={busy} onSelect={publishing.commitAndCreatePullRequest}>
          Commit & Create PR
        </MenuItem>
      )}
      {publishing.canCreatePullRequest && (
        <MenuItem icon="pr" disabled={busy} onSelect={publishing.createPullRequest}>
          Create pull request
        </MenuItem>
      )}
      {ledger && (
        <>
          <MenuItem icon="copy" onSelect={() => copy(ledger.branchName)}>
            Copy branch name
          </MenuItem>
          <MenuItem
            icon="external"
            onSelect={() => openPage(branchPageUrl(publisher.repo, ledger.branchName))}
          >
            Open branch on GitHub
          </MenuItem>
        </>
      )}
      {ledger?.prUrl && (
        <MenuItem icon="external" onSelect={() => openPage(ledger.prUrl)}>
          Open pull request
        </MenuItem>
      )}
    </>
  );
}
