import { gitStore, selectRepo, useGit } from "@/lib/workspace/git/store";
import { failureText } from "@/lib/workspace/github/api";
import { useViewState } from "@/lib/workspace/view-state";
import { counted } from "@/lib/base/wording";
import { Button } from "@/views/ui";
import { MessageField } from "./MessageField";
import { COMMIT_HINT, nothingStagedReason, useCommitter } from "./use-committer";
import type { RepoActions } from "./use-repo-actions";

const COMMIT_FAILURE = "Could not commit.";
const PUSH_FAILURE = "Could not push.";

export function CommitBox({ repo, actions }: { repo: string; actions: RepoActions }) {
  const state = useGit((git) => selectRepo(git, repo));
  const [message, setMessage] = useViewState(`commitMessage.${repo}`, "");
  const { commit, authorLine } = useCommitter(repo);
  const { running, run } = actions;
  const blocked = nothingStagedReason(state) ?? (message.trim() ? undefined : "Write a commit message first");
  const onlyPushes = state.staged.length === 0 && state.ahead > 0;

  async function commitStaged(): Promise<boolean> {
    const committed = await commit(message.trim());
    if (committed) setMessage("");
    return committed;
  }

  async function commitAndPush(): Promise<void> {
    if (!onlyPushes) {
      const committed = await commitStaged().catch((thrown: unknown) => {
        throw new Error(failureText(thrown, COMMIT_FAILURE));
      });
      if (!committed) return;
    }
    await gitStore.push(repo);
  }

  return (
    <div className="ws-fields commit-box">
      <MessageField repo={repo} actions={actions} value={message} onChange={setMessage} />
      <div className="commit-buttons">
        <Button
          icon="check"
          title={blocked ?? COMMIT_HINT}
          disabled={Boolean(blocked || running)}
          onClick={() => run("Commit", commitStaged, COMMIT_FAILURE)}
        >
          {running === "Commit" ? "Committing…" : "Commit"}
        </Button>
        <Button
          variant="primary"
          icon="arrow-up"
          title={onlyPushes ? undefined : blocked}
          busy={running === "Commit & Push"}
          disabled={Boolean(running || (blocked && !onlyPushes))}
          onClick={() => run("Commit & Push", commitAndPush, PUSH_FAILURE)}
        >
          {onlyPushes ? "Push" : "Commit & Push"}
        </Button>
      </div>
      <p className="ws-detail">{counted(state.staged.length, "file")} staged</p>
      {authorLine}
    </div>
  );
}
