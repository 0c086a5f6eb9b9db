import type { Attachment } from "@/lib/composer/attachments/kinds";
import { useImageViewer } from "@/views/message/images/use-image-viewer";
import { Icon, IconButton, Spinner } from "@/views/ui";

export function AttachmentList({ files, onRemove }: { files: Attachment[]; onRemove(id: string): void }) {
  const pictures = files.filter((file) => file.previewUrl);
  const { show, viewer } = useImageViewer(
    pictures.map((file) => ({ dataUrl: file.previewUrl, caption: file.name })),
  );
  return (
    <ul className="composer-attachments" aria-label="Attachments">
      {files.map((file) => (
        <li key={file.id} data-tone={file.status === "error" ? "danger" : "neutral"}>
          {file.status === "parsing" ? (
            <Spinner label={`Reading ${file.name}`} />
          ) : file.previewUrl ? (
            <button type="button" aria-label={`Preview ${file.name}`} onClick={show(pictures.indexOf(file))}>
              <img src={file.previewUrl} alt="" />
            </button>
          ) : (
            <Icon name={file.status === "error" ? "alert" : "file"} />
          )}
          <span className="truncate">{file.name}</span>
          <IconButton size="sm" icon="x" label="Remove attachment" onClick={() => onRemove(file.id)} />
        </li>
      ))}
      {viewer}
    </ul>
  );
}
