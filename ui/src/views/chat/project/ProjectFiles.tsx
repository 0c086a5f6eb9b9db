import { useRef } from "react";
import type { ChatProjectFile } from "@/lib/chat/store";
import { formatFileSize } from "@/lib/workspace/file-names";
import { Badge, Button, EmptyState, IconButton, LoadingState, Notice } from "@/views/ui";
import { useAttempt } from "./use-attempt";

interface ProjectFilesProps {
  files: ChatProjectFile[];
  loading: boolean;
  canEdit: boolean;
  onUpload(file: File): Promise<void>;
  onRemove(id: string): Promise<void>;
}

const MAX_UPLOAD_BYTES = 5_294_080;

const extensionBadge = (name: string) => /.\.([^.]+)$/.exec(name)?.[1]?.slice(0, 4).toUpperCase() ?? "FILE";

function statusChip({ status, extractionError }: ChatProjectFile) {
  if (status === "ready") return <Badge tone="success">Ready</Badge>;
  if (status !== "failed") return <Badge>Processing…</Badge>;
  return (
    <Badge tone="danger" title={extractionError ?? undefined}>
      Failed
    </Badge>
  );
}

export function ProjectFiles({ files, loading, canEdit, onUpload, onRemove }: ProjectFilesProps) {
  const chooser = useRef<HTMLInputElement>(null);
  const uploads = useAttempt();
  const removal = useAttempt();
  const error = uploads.error ?? removal.error;

  function clearErrors() {
    uploads.setError(undefined);
    removal.setError(undefined);
  }

  async function uploadChosen(input: HTMLInputElement) {
    clearErrors();
    for (const file of [...(input.files ?? [])]) {
      if (file.size > MAX_UPLOAD_BYTES) uploads.setError(`${file.name} is larger than 5 MB.`);
      else await uploads.attempt(() => onUpload(file), `Could not upload ${file.name}.`);
    }
    input.value = "";
  }

  function remove({ id, name }: ChatProjectFile) {
    clearErrors();
    void removal.attempt(() => onRemove(id), `Could not remove ${name}.`);
  }

  return (
    <section className="chat-project-card" aria-label="Files">
      <header>
        <h2>Files</h2>
        <Badge>{files.length}</Badge>
        {canEdit && (
          <>
            <input
              ref={chooser}
              type="file"
              multiple
              hidden
              aria-label="Choose files"
              onChange={(event) => uploadChosen(event.target)}
            />
            <Button size="sm" icon="plus" disabled={uploads.busy} onClick={() => chooser.current?.click()}>
              {uploads.busy ? "Uploading…" : "Add files"}
            </Button>
          </>
        )}
      </header>
      <p>Reference material for every chat here. Up to 5 MB each.</p>
      {error && <Notice tone="danger">{error}</Notice>}
      {files.length === 0 &&
        (loading ? (
          <LoadingState label="Loading files…" />
        ) : (
          <EmptyState title="No files yet">Add documents Zuvo should know about.</EmptyState>
        ))}
      {files.map((file) => (
        <div key={file.id} className="chat-project-file">
          <b>{extensionBadge(file.name)}</b>
          <div>
            <div className="truncate" title={file.name}>
              {file.name}
            </div>
            <small>{formatFileSize(file.size)}</small>
          </div>
          {statusChip(file)}
          {canEdit && (
            <IconButton size="sm" icon="x" label={`Remove ${file.name}`} onClick={() => remove(file)} />
          )}
        </div>
      ))}
    </section>
  );
}
