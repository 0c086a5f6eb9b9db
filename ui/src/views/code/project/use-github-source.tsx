import { useEffect, useState } from "react";
import { github, type GithubRepo } from "@/lib/workspace/github/api";
import { githubConnection, useGithubConnection } from "@/lib/workspace/github/connection";
import { ipcClient } from "@/lib/platform/ipc";
import { navigation } from "@/lib/platform/navigation";
import { openProject } from "@/lib/shell/projects";
import { Button, EmptyState, LoadingState, Notice } from "@/views/ui";
import type { DialogWork, ProjectSource } from "./project-source";
import { RepositoryPicker } from "./RepositoryPicker";
import { useNewRepository } from "./use-new-repository";

export function useGithubSource(work: DialogWork, shown: boolean): ProjectSource {
  const { busy, attempt, close } = work;
  const { loading, unavailable, connected, installations, repos, reposLoading, error } =
    useGithubConnection();
  const [chosen, setChosen] = useState<GithubRepo>();
  const [parent, setParent] = useState<string>();
  const [creating, setCreating] = useState(false);
  /** Offered even before the service's list has it. */
  const [created, setCreated] = useState<GithubRepo>();
  const newRepository = useNewRepository(work, (repo) => {
    work.clearError();
    setCreating(false);
    setCreated(repo ?? created);
    setChosen(repo ?? chosen);
  });

  useEffect(() => {
    const connection = useGithubConnection.getState();
    if (shown && !connection.connected && !connection.unavailable) void githubConnection.refresh();
  }, [shown]);

  const pickParent = () =>
    attempt("picking", "Could not select a folder.", async () => {
      setParent((await ipcClient.workspace.pickFolder()) ?? parent);
    });

  const clone = (repo: GithubRepo) =>
    attempt("cloning", "Could not clone the repository.", async () => {
      const { cloneUrl, token, name } = await github.cloneToken(repo.owner, repo.name);
      const path = await ipcClient.github.clone({ cloneUrl, token, repo: name, parent });
      await openProject({ path, displayName: repo.name, throwOnError: true });
      close();
    });

  function openGithubSettings(): void {
    close();
    navigation.openSettings("github");
  }

  function withoutConnection() {
    if (unavailable)
      return (
        <EmptyState icon="github" title="GitHub is unavailable">
          The GitHub connection needs the hosted Zuvo service, and this application is running without it.
        </EmptyState>
      );
    if (loading) return <LoadingState label="Checking GitHub…" />;
    return (
      <EmptyState
        icon="github"
        title="Connect your GitHub account"
        action={<Button onClick={openGithubSettings}>Connect to GitHub</Button>}
      >
        Connect GitHub to pick a repository for this project.
      </EmptyState>
    );
  }

  const chooser = (
    <>
      {created && created.fullName === chosen?.fullName && (
        <Notice tone="success" title="Repository created on GitHub">
          Click Clone project to download a copy of {created.fullName} and open it on this computer.
        </Notice>
      )}
      <fieldset disabled={busy !== undefined}>
        <div className="project-field-heading">
          Repository
          <Button
            variant="ghost"
            size="sm"
            icon="plus"
            disabled={installations.every(({ suspended }) => suspended)}
            onClick={() => setCreating(true)}
          >
            New repository
          </Button>
        </div>
        <RepositoryPicker
          repos={
            created && !repos.some(({ fullName }) => fullName === created.fullName)
              ? [created, ...repos]
              : repos
          }
          loading={reposLoading}
          chosen={chosen}
          onChoose={setChosen}
        />
      </fieldset>
      <div className="project-folder">
        <span>
          Save to <small>{parent ?? "Documents/Zuvo"}</small>
        </span>
        <Button size="sm" disabled={busy !== undefined} onClick={pickParent}>
          {busy === "picking" ? "Choosing…" : "Change"}
        </Button>
      </div>
    </>
  );

  if (creating) return newRepository;
  return {
    icon: "github",
    title: "Clone from GitHub",
    description: "Download a GitHub repository and work on it on this computer.",
    submitLabel: busy === "cloning" ? "Cloning…" : "Clone project",
    submit: connected && chosen ? () => clone(chosen) : undefined,
    body: (
      <>
        {connected ? chooser : withoutConnection()}
        {error && <Notice tone="danger">{error}</Notice>}
      </>
    ),
  };
}
