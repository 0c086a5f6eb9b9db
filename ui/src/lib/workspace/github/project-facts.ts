// The open project's branch and origin, read from its git files, so that an untrusted project has them too.
import { create } from "zustand";
import { ipcClient } from "@/lib/platform/ipc";
import { currentProject, onProjectChange } from "@/lib/platform/project/store";
import type { GithubRepo } from "./api";
import { githubConnection, useGithubConnection } from "./connection";

const GITHUB_REMOTE =
  /^(?:(?:[^@/\s]+@)?github\.com:|(?:https?|ssh|git):\/\/(?:[^@/\s]+@)?github\.com(?::\d+)?\/)([^/\s]+\/[^/\s]+?)(?:\.git)?\/?$/i;

/** `remote` is "owner/repository", for an origin on GitHub. */
export const useProjectGitFacts = create<{ branch?: string; remote?: string }>(() => ({}));

export function githubOrigin(config: string): string | undefined {
  let inOrigin = false;
  for (const line of config.split("\n").map((raw) => raw.trim())) {
    if (line.startsWith("[")) inOrigin = line === '[remote "origin"]';
    const url = inOrigin ? /^url\s*=\s*(.+)$/.exec(line)?.[1] : undefined;
    if (url) return GITHUB_REMOTE.exec(url)?.[1];
  }
  return undefined;
}

const readOrEmpty = (path: string) =>
  ipcClient.workspace.readFile(path).then(
    ({ content }) => content,
    () => "",
  );

async function readFacts(): Promise<void> {
  const root = currentProject()?.path;
  if (!root) return;
  const [head, config] = await Promise.all([readOrEmpty(".git/HEAD"), readOrEmpty(".git/config")]);
  if (currentProject()?.path !== root) return;
  const facts = { branch: /^ref: refs\/heads\/(.+)$/m.exec(head)?.[1]?.trim(), remote: githubOrigin(config) };
  const before = useProjectGitFacts.getState();
  if (facts.branch !== before.branch || facts.remote !== before.remote) useProjectGitFacts.setState(facts);
  // A service that had no GitHub app may have one by now, so only a failure keeps it from asking again.
  const { connected, loading, error } = useGithubConnection.getState();
  if (facts.remote && !connected && !loading && !error) await githubConnection.refresh();
}

export function watchProjectGitFacts(): () => void {
  const stopFollowing = onProjectChange(() => {
    useProjectGitFacts.setState({}, true);
    void readFacts();
  });
  window.addEventListener("focus", readFacts);
  void readFacts();
  return () => {
    stopFollowing();
    window.removeEventListener("focus", readFacts);
  };
}

/** The connected repository that is the open project's origin. */
export function useLinkedRepo(): GithubRepo | undefined {
  const remote = useProjectGitFacts((facts) => facts.remote?.toLowerCase());
  return useGithubConnection(({ repos }) => repos.find(({ fullName }) => fullName.toLowerCase() === remote));
}
