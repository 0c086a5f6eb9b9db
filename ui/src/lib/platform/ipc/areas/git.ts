import { call } from "../call";

/** A repository's folder within the open project; the project itself when absent. */
type Repo = string | null | undefined;

export interface GitRepo {
  path: string;
  name: string;
}

export interface GitStatusEntry {
  path: string;
  index: string;
  worktree: string;
}

export interface GitStatus {
  branch: string | null;
  upstream: string | null;
  ahead: number;
  behind: number;
  entries: GitStatusEntry[];
}

export interface GitFileDiff {
  path: string;
  diff: string;
  plus: number;
  minus: number;
}

export interface GitBranches {
  current: string | null;
  branches: { name: string; remote: boolean }[];
}

export interface GitIdentity {
  name: string | null;
  email: string | null;
}

export interface CommitAuthor {
  name: string;
  email: string;
}

export interface GithubLocalChanges {
  additions: { path: string; contents: string }[];
  deletions: string[];
  skipped: { path: string; reason: string }[];
  comparedTo: string;
}

export interface GithubCloneRequest {
  cloneUrl: string;
  /** The back end requires it, though it may be empty. */
  token: string;
  /** The repository's name, not a folder. */
  repo: string;
  branch?: string | null;
  parent?: string | null;
}

/** The size in bytes past which the back end cuts the text of one file's diff, at a line's end. */
export const FILE_DIFF_CAP = 2_097_152;

/** Whether the back end cut this diff of one file at its cap, and so dropped its end. */
export function reachesFileDiffCap(diff: string): boolean {
  return diff.length * 3 >= FILE_DIFF_CAP && new TextEncoder().encode(diff).length >= FILE_DIFF_CAP;
}

export const git = {
  repos: (): Promise<GitRepo[]> => call("git_repos"),
  status: (repo?: Repo): Promise<GitStatus> => call("git_status", { repo }),
  fileDiff: (path: string, repo?: Repo): Promise<GitFileDiff> => call("git_file_diff", { path, repo }),
  stagedDiff: (repo?: Repo): Promise<GitFileDiff[]> => call("git_staged_diff", { repo }),
  stage: (paths: string[], repo?: Repo): Promise<void> => call("git_stage", { paths, repo }),
  unstage: (paths: string[], repo?: Repo): Promise<void> => call("git_unstage", { paths, repo }),
  discard: (paths: string[], repo?: Repo): Promise<void> => call("git_discard", { paths, repo }),
  identity: (repo?: Repo): Promise<GitIdentity> => call("git_identity", { repo }),
  commit: (message: string, repo?: Repo, author?: CommitAuthor): Promise<string> =>
    call("git_commit", { message, repo, author }),
  branches: (repo?: Repo): Promise<GitBranches> => call("git_branches", { repo }),
  checkout: (branch: string, create: boolean, from?: string, repo?: Repo): Promise<void> =>
    call("git_checkout", { branch, create, from, repo }),
  fetch: (repo?: Repo): Promise<void> => call("git_fetch", { repo }),
  pull: (repo?: Repo): Promise<void> => call("git_pull", { repo }),
  push: (repo?: Repo): Promise<void> => call("git_push", { repo }),
};

export const github = {
  localChanges: (base: string, committedOnly: boolean): Promise<GithubLocalChanges> =>
    call("github_local_changes", { base, committedOnly }),
  clone: (request: GithubCloneRequest): Promise<string> => call("github_clone", request),
};
