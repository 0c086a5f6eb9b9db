import { useState } from "react";
import { findAuthor, saveAuthor } from "@/lib/workspace/git/author";
import { gitStore, type RepoState } from "@/lib/workspace/git/store";
import type { CommitAuthor } from "@/lib/platform/ipc";
import { useLoaded } from "../../ui/use-loaded";
import { AuthorDialog, type AuthorQuestion } from "./AuthorDialog";

export const COMMIT_HINT = "Commit what is staged, here only";

export function nothingStagedReason({ staged, changes }: RepoState): string | undefined {
  if (staged.length > 0) return undefined;
  return changes.length > 0 ? "Stage a file to commit it" : "No changes to commit";
}

/** Commits under git's own identity, else a saved author, else one that it asks for. `authorLine` must be drawn. */
export function useCommitter(repo: string) {
  const [question, setQuestion] = useState<AuthorQuestion>();
  const found = useLoaded(() => findAuthor(repo), question).value;

  function ask(proposal: CommitAuthor, confirmLabel: string): Promise<CommitAuthor | undefined> {
    return new Promise((resolve) => {
      function onAnswer(author?: CommitAuthor): void {
        if (author) saveAuthor(author);
        setQuestion(undefined);
        resolve(author);
      }
      setQuestion({ proposal, confirmLabel, onAnswer });
    });
  }

  /** Answers false when the user would not name an author. */
  async function commit(message: string): Promise<boolean> {
    const lookup = await findAuthor(repo);
    const author = lookup.source === "nobody" ? await ask(lookup.author, "Save and commit") : lookup.author;
    if (lookup.source === "nobody" && !author) return false;
    await gitStore.commit(message, repo, author);
    return true;
  }

  const authorLine = (
    <>
      {found?.source === "saved" && (
        <p className="ws-detail">
          Committing as <span title={found.author.email}>{found.author.name}</span> ·{" "}
          <button type="button" className="commit-link" onClick={() => ask(found.author, "Save")}>
            Change
          </button>
        </p>
      )}
      {question && <AuthorDialog {...question} />}
    </>
  );

  return { commit, authorLine };
}
