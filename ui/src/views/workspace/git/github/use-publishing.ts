import { useEffect, useLayoutEffect, useMemo, useState } from "react";
import { useStore } from "zustand";
import { selectRepo, useGit } from "@/lib/workspace/git/store";
import type { GithubRepo } from "@/lib/workspace/github/api";
import { defaultTitle, pathsOf, pendingChanges } from "@/lib/workspace/github/ledger";
import { Publisher } from "@/lib/workspace/github/publisher";
import { readViewState, useViewState, writeViewState } from "@/lib/workspace/view-state";
import { nothingStagedReason, useCommitter } from "../use-committer";
import { useRepoActions } from "../use-repo-actions";

const COMMIT_FAILURE = "Could not commit the changes.";
/** Which repository and conversation the linked repository's draft message was typed for. */
const DRAFT_OWNER = "scp.githubDraftFor";

/** One draft for the repository, which a switch to another conversation or repository clears. */
function useDraftMessage(linked: GithubRepo, conversationId: string) {
  const key = `commitMessage.github.${linked.fullName}`;
  const owner = `${linked.fullName} ${conversationId}`;
  useLayoutEffect(() => {
    if (readViewState(DRAFT_OWNER) === owner) return;
    writeViewState(DRAFT_OWNER, owner);
    writeViewState(key, "");
  }, [key, owner]);
  return useViewState(key, "");
}

export type Publishing = ReturnType<typeof usePublishing>;

/** The state and the actions of the project's own repository, when it is linked to GitHub. */
export function usePublishing(linked: GithubRepo, conversationId: string) {
  const [publisher] = useState(() => new Publisher(linked, conversationId));
  const state = useStore(publisher.store);
  const { base, changes, readError, ledger } = state;
  const git = useGit((all) => selectRepo(all, ""));
  const [message, setMessage] = useDraftMessage(linked, conversationId);
  const { commit, authorLine } = useCommitter("");
  const actions = useRepoActions();

  useEffect(() => void publisher.loadBranches(), [publisher]);
  useEffect(() => void publisher.loadChanges(), [publisher, base, git]);

  const pendingFiles = useMemo(
    () => (changes ? pathsOf(pendingChanges(changes, ledger)).length : 0),
    [changes, ledger],
  );
  const title = message.trim();
  const commitBlocked = nothingStagedReason(git);
  const sendBlocked =
    !changes && !readError ? "Reading the changes…" : pendingFiles > 0 ? undefined : commitBlocked;

  async function commitStaged(): Promise<boolean> {
    const deletedLast = git.staged.toSorted((a, b) => Number(a.status === "D") - Number(b.status === "D"));
    const committed = await commit(title || defaultTitle(deletedLast.map(({ path }) => path)));
    if (committed) setMessage("");
    return committed;
  }

  async function commitAndSend(withPullRequest: boolean): Promise<void> {
    if (git.staged.length > 0 && !(await commitStaged())) return;
    await publisher.send({ title, withPullRequest });
    setMessage("");
  }

  return {
    ...state,
    publisher,
    actions,
    authorLine,
    message,
    setMessage,
    pendingFiles,
    stagedFiles: git.staged.length,
    commitBlocked,
    sendBlocked,
    canCreatePullRequest: ledger !== undefined && !ledger.prUrl,
    commitOnly: () => actions.run("Commit", commitStaged, COMMIT_FAILURE),
    commitAndPush: () => actions.run("Publish", () => commitAndSend(false), COMMIT_FAILURE),
    commitAndCreatePullRequest: () => actions.run("Publish", () => commitAndSend(true), COMMIT_FAILURE),
    createPullRequest: () =>
      actions.run("Publish", () => publisher.createPullRequest(title), "Could not open the pull request."),
  };
}
