import { type FormEvent, useState } from "react";
import { type ChatProject, chatProjects, showLauncher } from "@/lib/chat/store";
import { relativeTime } from "@/lib/session/conversations";
import { counted } from "@/lib/base/wording";
import { Button, ConfirmDialog, Icon, IconButton, Input, Notice, TextArea } from "@/views/ui";
import { useAttempt } from "./use-attempt";

export function ProjectHeader({
  project,
  chatCount,
  fileCount,
}: {
  project: ChatProject;
  chatCount: number;
  fileCount: number;
}) {
  const [draft, setDraft] = useState<{ title: string; description: string }>();
  const [deleting, setDeleting] = useState(false);
  const { busy, error, setError, attempt } = useAttempt();

  function backToHeader() {
    setDraft(undefined);
    setDeleting(false);
    setError(undefined);
  }

  async function save(event: FormEvent) {
    event.preventDefault();
    const details = { title: draft?.title.trim(), description: draft?.description.trim() };
    if (await attempt(() => chatProjects.update(project.id, details), "Could not save the changes."))
      backToHeader();
  }

  async function remove() {
    if (await attempt(() => chatProjects.remove(project.id), "Could not delete the project.")) showLauncher();
  }

  const failure = error && <Notice tone="danger">{error}</Notice>;
  const facts = [
    counted(chatCount, "chat"),
    counted(fileCount, "file"),
    project.updatedAt && `Updated ${relativeTime(project.updatedAt)}`,
  ];
  return (
    <header className="chat-project-header">
      <span className="chat-project-mark">
        <Icon name="projects" size={20} />
      </span>
      {draft ? (
        <form onSubmit={save}>
          <Input
            autoFocus
            aria-label="Project name"
            maxLength={120}
            value={draft.title}
            onChange={(event) => setDraft({ ...draft, title: event.target.value })}
          />
          <TextArea
            aria-label="Project description"
            rows={2}
            maxLength={500}
            placeholder="Add a short description"
            value={draft.description}
            onChange={(event) => setDraft({ ...draft, description: event.target.value })}
          />
          {failure}
          <div className="chat-project-buttons">
            <Button disabled={busy} onClick={backToHeader}>
              Cancel
            </Button>
            <Button type="submit" variant="primary" disabled={busy || !draft.title.trim()}>
              {busy ? "Saving…" : "Save"}
            </Button>
          </div>
        </form>
      ) : (
        <>
          <div>
            <h1>{project.title}</h1>
            {project.description && <p>{project.description}</p>}
            <small>{facts.filter(Boolean).join(" · ")}</small>
          </div>
          {project.canEdit && (
            <Button icon="pencil" aria-label="Edit name and description" onClick={() => setDraft(project)}>
              Edit
            </Button>
          )}
          {project.canDelete && (
            <IconButton icon="trash" danger label="Delete project" onClick={() => setDeleting(true)} />
          )}
        </>
      )}
      {deleting && (
        <ConfirmDialog
          danger
          icon="trash"
          title="Delete project?"
          body={
            <>
              <strong>{project.title}</strong> and its files and chats will be removed permanently. This
              cannot be undone.
              {error && (
                <span className="chat-project-error" role="alert">
                  {error}
                </span>
              )}
            </>
          }
          confirmLabel={busy ? "Deleting…" : "Delete"}
          busy={busy}
          onConfirm={remove}
          onCancel={backToHeader}
        />
      )}
    </header>
  );
}
