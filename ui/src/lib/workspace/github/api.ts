// The service acts on GitHub for the user, through the app that they installed there.
import { serviceJson, servicePath } from "@/lib/platform/cloud";
import { describeThrown } from "@/lib/platform/errors";
import type { GithubLocalChanges } from "@/lib/platform/ipc";

export interface GithubInstallation {
  id: string | number;
  accountLogin: string;
  suspended: boolean;
}

type InstallationId = GithubInstallation["id"];

export interface GithubRepo {
  installationId: InstallationId;
  repoId: string | number;
  owner: string;
  name: string;
  fullName: string;
  private: boolean;
  defaultBranch: string;
}

export interface GithubBranch {
  name: string;
  sha: string;
  protected: boolean;
  isDefault: boolean;
}

export type FileChanges = Pick<GithubLocalChanges, "additions" | "deletions">;

interface Target {
  owner: string;
  repo: string;
}

interface Publication extends Target, FileChanges {
  baseBranch: string;
  title: string;
  description: string;
  openPullRequest: boolean;
  existingBranch?: string;
}

const post = <Answer>(path: string, body: object) => serviceJson<Answer>(path, { method: "POST", body });

export const github = {
  status: () =>
    serviceJson<{ configured: boolean; connected: boolean; installations?: GithubInstallation[] }>(
      "/webagent/status",
    ),
  installUrl: () => serviceJson<{ url: string }>("/webagent/install-url?client=desktop"),
  userAuthUrl: (id: InstallationId) =>
    serviceJson<{ url: string }>(servicePath`/webagent/user-auth-url?client=desktop&installationId=${id}`),
  disconnect: (id: InstallationId) =>
    serviceJson(servicePath`/webagent/installations/${id}`, { method: "DELETE" }),

  repos: () => serviceJson<GithubRepo[]>("/webagent/repos"),
  createRepo: (repo: Pick<GithubRepo, "installationId" | "name" | "private">) =>
    post<GithubRepo>("/webagent/repos", repo),
  cloneToken: (owner: string, repo: string) =>
    post<{ cloneUrl: string; token: string; name: string }>("/webagent/clone-token", { owner, repo }),

  branches: (owner: string, repo: string) =>
    serviceJson<{ branches: GithubBranch[]; defaultBranch: string }>(
      servicePath`/webagent/branches?owner=${owner}&repo=${repo}`,
    ),
  createBranch: (branch: Target & { name: string; from: string }) =>
    post<GithubBranch>("/webagent/branches", branch),
  publish: (publication: Publication) =>
    post<{ branchName: string; prUrl?: string | null }>("/webagent/desktop/publish", publication),
  createPullRequest: (request: Target & { baseBranch: string; branchName: string; title: string }) =>
    post<{ prUrl: string }>("/webagent/desktop/pull-request", request),
  commitMessage: (request: { files: object[]; patch: string }) =>
    post<{ message?: string } | undefined>("/webagent-assist/commit-message", request),
};

export const needsGithubAuthorization = (error: unknown) =>
  describeThrown(error).includes("WEBAGENT_GITHUB_AUTH_REQUIRED");

/** A failure's message without the code that the service puts in front of it. */
export const failureText = (error: unknown, fallback: string) =>
  describeThrown(error, fallback).replace(/^[A-Z][A-Z\d_]{2,}: +/, "");

export const isValidRepoName = (name: string) => /^(?!\.\.?$)[\w.-]{1,100}$/.test(name.trim());

export function branchPageUrl({ fullName }: GithubRepo, branch: string): string {
  return `https://github.com/${fullName}/tree/${branch.split("/").map(encodeURIComponent).join("/")}`;
}
