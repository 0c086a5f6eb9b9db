import { describeThrown } from "@/lib/platform/errors";
import { gitStore, selectRepo, useGit } from "./store";

export function cleanBranchName(typed: string): string {
  return cleanBranchNameAsTyped(typed.trim()).replace(/[/.]+$/, "");
}

/**
 * The name cleaned as it is typed: what the field shows, so that it never differs from what is sent but for
 * an end that the next key may still make part of the name.
 */
export function cleanBranchNameAsTyped(typed: string): string {
  return typed
    .trimStart()
    .replace(/\s+(?=\S)/g, "-")
    .replace(/[^\w./\s-]/g, "")
    .replace(/\/{2,}/g, "/")
    .replace(/\.{2,}/g, ".")
    .replace(/^[-/.]+/, "");
}

/** The service answers with a code, git with a sentence. */
export const branchCreationFailure = (error: unknown) =>
  /BRANCH_EXISTS|already exists/.test(describeThrown(error))
    ? "That branch already exists."
    : "That branch could not be created.";

export async function pullIfBehind(repo: string): Promise<void> {
  if (selectRepo(useGit.getState(), repo).behind === 0) return;
  await gitStore.fetch(repo);
  await gitStore.pull(repo);
}

/** Takes what the upstream has, then gives it what it lacks. A branch without one is published. */
export async function syncBranch(repo: string): Promise<void> {
  const { upstream, ahead } = selectRepo(useGit.getState(), repo);
  await (upstream ? pullIfBehind(repo) : gitStore.fetch(repo));
  if (ahead > 0 || !upstream) await gitStore.push(repo);
}
