import { useState } from "react";
import type { GithubRepo } from "@/lib/workspace/github/api";
import { Badge } from "@/views/ui";
import { Picker } from "@/views/workspace/Picker";

interface RepositoryPickerProps {
  repos: GithubRepo[];
  loading: boolean;
  chosen: GithubRepo | undefined;
  onChoose(repo: GithubRepo | undefined): void;
}

export function RepositoryPicker({ repos, loading, chosen, onChoose }: RepositoryPickerProps) {
  const [open, setOpen] = useState(false);
  return (
    <Picker
      variant="field"
      minWidth={340}
      label="Repository"
      icon="github"
      searchLabel="Search repositories"
      options={repos.map((repo) => ({
        value: repo.fullName,
        title: repo.name,
        subtitle: repo.owner,
        badges: repo.private ? ["Private"] : [],
      }))}
      value={chosen?.fullName}
      emptyText="No repositories to show. Create a new repository or update Zuvo’s access on GitHub."
      noMatchText="No repository matches that search."
      open={open}
      onOpenChange={setOpen}
      onChoose={(fullName) => onChoose(repos.find((repo) => repo.fullName === fullName))}
    >
      <span className="ui-option-text truncate">
        {chosen?.name ?? (loading ? "Loading repositories…" : "Choose a repository")}
        <small>{chosen?.owner ?? "Search your connected GitHub repositories"}</small>
      </span>
      {chosen?.private && <Badge>Private</Badge>}
    </Picker>
  );
}
