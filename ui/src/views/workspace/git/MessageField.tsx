import { useLayoutEffect, useRef } from "react";
import { NO_MESSAGE, writeCommitMessage } from "@/lib/workspace/git/commit-message";
import { selectRepo, useGit } from "@/lib/workspace/git/store";
import { classNames, IconButton, TextArea } from "@/views/ui";
import type { RepoActions } from "./use-repo-actions";

interface MessageFieldProps {
  repo: string;
  actions: RepoActions;
  value: string;
  onChange(message: string): void;
}

export function MessageField({ repo, actions, value, onChange }: MessageFieldProps) {
  const field = useRef<HTMLTextAreaElement>(null);
  const hasStaged = useGit((git) => selectRepo(git, repo).staged.length > 0);

  useLayoutEffect(() => {
    if (!field.current) return;
    const { style, offsetHeight, clientHeight } = field.current;
    style.height = "auto";
    style.height = `${field.current.scrollHeight + offsetHeight - clientHeight}px`;
  }, [value]);

  return (
    <div className="commit-message">
      <TextArea
        ref={field}
        rows={1}
        aria-label="Commit message"
        placeholder="Message (the first line is the title)"
        title="Commit message: the first line is the title"
        value={value}
        onChange={(event) => onChange(event.target.value)}
      />
      <IconButton
        icon="spark"
        size="sm"
        className={classNames(actions.running === "Generate" && "live-status")}
        label="Generate commit message"
        tooltip={
          hasStaged
            ? "Write a commit message from the staged changes"
            : "Stage a file to write a message for it"
        }
        disabled={!hasStaged || actions.running !== undefined}
        onClick={() => actions.run("Generate", () => writeCommitMessage(repo).then(onChange), NO_MESSAGE)}
      />
    </div>
  );
}
