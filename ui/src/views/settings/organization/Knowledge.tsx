import { type ReactNode, useEffect } from "react";
import { openExternalUrl } from "@/lib/platform/ipc";
import { formatSize, itemPath, type KnowledgeFile, read, send } from "@/lib/settings/organization/service";
import { Badge, EmptyState, IconButton, useAction } from "@/views/ui";
import { attempt, confirmDanger, Loaded, Mark, Problem, Row, Section, useAsync } from "../parts";
import { UploadTarget } from "./UploadTarget";

const POLL_MS = 3000;
const STATUS_CHIPS: Record<string, ReactNode> = {
  processing: <Badge tone="warning">Processing</Badge>,
  ready: <Badge tone="success">Ready</Badge>,
  failed: <Badge tone="danger">Failed</Badge>,
};

/** `path` is that of the organization's or a team's list of files. */
export function Knowledge({
  path,
  description,
  canManage,
  onChanged,
}: {
  path: string;
  description: string;
  canManage: boolean;
  onChanged(): void;
}) {
  const files = useAsync(() => read<KnowledgeFile[]>(path), path);
  const upload = useAction("Upload failed.");
  const awaitsFile = !files.loading && files.data?.some(({ status }) => status === "processing");
  useEffect(() => {
    if (!awaitsFile) return;
    const timer = setInterval(files.reload, POLL_MS);
    return () => clearInterval(timer);
  }, [awaitsFile, files.reload]);

  const remove = async ({ id }: KnowledgeFile) =>
    (await confirmDanger("Remove this file?", "It will be removed from organization knowledge.", "Remove")) &&
    send("DELETE", itemPath(path, id)).then(files.reload).then(onChanged);

  return (
    <Section title="Knowledge" description={description} layout="plain">
      {canManage && (
        <UploadTarget
          label="Upload file"
          busy={upload.busy}
          onFile={(file) => upload.run(() => send("POST", path, file).then(files.reload).then(onChanged))}
        />
      )}
      <Problem text={upload.error} />
      <Section>
        <Loaded from={files}>
          {(all) =>
            all.length === 0 ? (
              <EmptyState>No knowledge files yet.</EmptyState>
            ) : (
              all.map((file) => (
                <Row
                  key={file.id}
                  leading={<Mark icon="clip" />}
                  label={
                    <button
                      className="st-link"
                      onClick={() => attempt("Could not open the file", () => openExternalUrl(file.url))}
                    >
                      {file.name}
                    </button>
                  }
                  summary={[
                    formatSize(file.size),
                    file.uploadedBy?.name,
                    file.status === "failed" && file.extractionError,
                  ]
                    .filter(Boolean)
                    .join(" · ")}
                >
                  {STATUS_CHIPS[file.status] ?? <Badge>Skipped</Badge>}
                  {canManage && (
                    <IconButton
                      icon="trash"
                      danger
                      label="Remove file"
                      onClick={() => attempt("Could not remove the file", () => remove(file))}
                    />
                  )}
                </Row>
              ))
            )
          }
        </Loaded>
      </Section>
    </Section>
  );
}
