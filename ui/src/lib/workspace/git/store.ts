// The state of every git repository in the open project, and the actions that change it.
import { create } from "zustand";
import { describeThrown } from "@/lib/platform/errors";
import { type CommitAuthor, type GitRepo, type GitStatus, ipcClient, failedWith } from "@/lib/platform/ipc";
import { currentProject, onProjectChange } from "@/lib/platform/project/store";

const POLL_MS = 10_000;

export type StatusLetter = "A" | "D" | "M" | "U";

export interface GitChange {
  path: string;
  status: StatusLetter;
}

export interface RepoState extends Omit<GitStatus, "entries"> {
  staged: GitChange[];
  changes: GitChange[];
  /** Until the repository's first status arrives. */
  loading: boolean;
  error?: string;
}

export interface GitState {
  repos: GitRepo[];
  /** By the repository's folder. The project's own is "". */
  byRepo: Record<string, RepoState>;
  discovered: boolean;
}

const EMPTY_REPO: RepoState = {
  branch: null,
  upstream: null,
  ahead: 0,
  behind: 0,
  staged: [],
  changes: [],
  loading: false,
};
const UNDISCOVERED: GitState = { repos: [], byRepo: {}, discovered: false };
const LETTERS: Record<string, StatusLetter> = { A: "A", D: "D", "?": "U" };

export const useGit = create(() => UNDISCOVERED);

export const selectRepo = (state: GitState, repo: string) => state.byRepo[repo] ?? EMPTY_REPO;
export const hasChanges = ({ staged, changes }: RepoState) => staged.length + changes.length > 0;

/** The paths of all changed files, relative to the project. */
export function changedPaths({ byRepo }: GitState): Set<string> {
  return new Set(
    Object.entries(byRepo).flatMap(([repo, { staged, changes }]) =>
      [...staged, ...changes].map(({ path }) => (repo ? `${repo}/${path}` : path)),
    ),
  );
}

const withoutDotSlash = (path: string) => path.replaceAll("\\", "/").replace(/^\.\//, "");

/**
 * Whether git counts a file among its changes. A tool may name it from another folder than git does, so a path
 * that ends in the other, after a "/", is the same file.
 */
export function isChangedPath(path: string, changed: ReadonlySet<string>): boolean {
  const own = withoutDotSlash(path);
  if (changed.has(own)) return true;
  for (const other of changed) {
    const theirs = withoutDotSlash(other);
    if (theirs === own || theirs.endsWith(`/${own}`) || own.endsWith(`/${theirs}`)) return true;
  }
  return false;
}

/** The innermost repository that holds a file of the project, and the file's path inside it. */
export function locateInRepo(
  repos: readonly GitRepo[],
  file: string,
): { repo: string; path: string } | undefined {
  const repo = repos
    .map(({ path }) => path)
    .filter((path) => path === "" || file.startsWith(`${path}/`))
    .sort((a, b) => b.length - a.length)[0];
  return repo === undefined ? undefined : { repo, path: repo ? file.slice(repo.length + 1) : file };
}

function repoState({ entries, ...position }: GitStatus): RepoState {
  const change = (path: string, code: string): GitChange[] =>
    code.trim() ? [{ path, status: LETTERS[code] ?? "M" }] : [];
  return {
    ...position,
    staged: entries.flatMap(({ path, index }) => (index === "?" ? [] : change(path, index))),
    changes: entries.flatMap(({ path, worktree }) => change(path, worktree)),
    loading: false,
  };
}

/** A repository found for the first time is being read until its status comes. */
function showLoading(repos: GitRepo[]): void {
  const { byRepo, discovered, repos: known } = useGit.getState();
  const fresh = repos.filter(({ path }) => !byRepo[path]);
  if (discovered && fresh.length === 0) return;
  const loading = fresh.map(({ path }) => [path, { ...EMPTY_REPO, loading: true }]);
  useGit.setState({
    repos: reuse(known, repos),
    byRepo: { ...byRepo, ...Object.fromEntries(loading) },
    discovered: true,
  });
}

/** Views redraw by identity, so what has not changed stays the same object. */
const reuse = <T>(old: T | undefined, fresh: T): T =>
  old !== undefined && JSON.stringify(old) === JSON.stringify(fresh) ? old : fresh;

async function read(rediscover: boolean): Promise<void> {
  const root = currentProject()?.path;
  if (!root) return;
  const old = useGit.getState();
  const repos = rediscover || !old.discovered ? await ipcClient.git.repos().catch(() => []) : old.repos;
  if (currentProject()?.path !== root) return;
  showLoading(repos);
  const states = await Promise.all(
    repos.map(async ({ path }) => {
      const state = await ipcClient.git.status(path).then(repoState, (error: unknown) => ({
        ...EMPTY_REPO,
        error: describeThrown(error, "Could not read git."),
      }));
      return [path, reuse(old.byRepo[path], state)] as const;
    }),
  );
  if (currentProject()?.path !== root) return;
  const fresh = { repos: reuse(old.repos, repos), byRepo: Object.fromEntries(states), discovered: true };
  useGit.setState(reuse(useGit.getState(), fresh), true);
}

let running: Promise<void> | undefined;

/** Joins the refresh that is under way, if there is one. */
function refresh(rediscover = true): Promise<void> {
  return (running ??= read(rediscover).finally(() => (running = undefined)));
}

/** A refresh that is under way may have read the state from before the change, so one more follows it. */
async function refreshAfterChange(): Promise<void> {
  await running;
  await refresh(false);
}

const act = (action: Promise<unknown>) => action.finally(refreshAfterChange);

export const NO_REMOTE =
  "No remote is set up for this repository, so there is nowhere to send it. Add one with git remote add origin <address>, then try again.";

/** Git names the remote it was told to use, not a missing one, so its own words say nothing of what to do. */
export function remoteFailure(thrown: unknown): unknown {
  return failedWith(thrown, "no_remote") ? new Error(NO_REMOTE) : thrown;
}

const actOnRemote = (action: Promise<unknown>) =>
  act(
    action.catch((thrown: unknown) => {
      throw remoteFailure(thrown);
    }),
  );

export const gitStore = {
  refresh,
  refreshAfterChange,
  stage: (paths: string[], repo: string) => act(ipcClient.git.stage(paths, repo)),
  unstage: (paths: string[], repo: string) => act(ipcClient.git.unstage(paths, repo)),
  discard: (paths: string[], repo: string) => act(ipcClient.git.discard(paths, repo)),
  commit: (message: string, repo: string, author?: CommitAuthor) =>
    act(ipcClient.git.commit(message, repo, author)),
  switchBranch: (branch: string, repo: string) => act(ipcClient.git.checkout(branch, false, undefined, repo)),
  createBranch: (branch: string, from: string | undefined, repo: string) =>
    act(ipcClient.git.checkout(branch, true, from, repo)),
  fetch: (repo: string) => actOnRemote(ipcClient.git.fetch(repo)),
  pull: (repo: string) => actOnRemote(ipcClient.git.pull(repo)),
  push: (repo: string) => actOnRemote(ipcClient.git.push(repo)),
};

/** Keeps the store true to the open project, until the returned function is called. */
export function watchGit(): () => void {
  const rediscover = () => void refresh();
  const poll = setInterval(() => document.visibilityState === "visible" && refresh(false), POLL_MS);
  const stopFollowing = onProjectChange(() => {
    useGit.setState(UNDISCOVERED, true);
    void refreshAfterChange();
  });
  window.addEventListener("focus", rediscover);
  rediscover();
  return () => {
    clearInterval(poll);
    stopFollowing();
    window.removeEventListener("focus", rediscover);
    useGit.setState(UNDISCOVERED, true);
  };
}
