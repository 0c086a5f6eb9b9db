import { FILE_KIND_LABELS, type FileKind } from "@/lib/chat/code-runner/output-files";
import { Button } from "@/views/ui";
import { FILE_TEXTS, type FileActions } from "./file-actions";
import { FileBadge } from "./FileBadge";
import { PreviewDialog } from "./PreviewDialog";
import { SavedMark } from "./SavedMark";
import "./files.css";

interface FileTileProps {
  kind: FileKind;
  name: string;
  detail?: string;
  actions: FileActions;
  onPointerEnter?(): void;
}

export function FileTile({ kind, name, detail, actions, onPointerEnter }: FileTileProps) {
  const { status } = actions;
  const disabled = actions.disabled || status === "gone";
  return (
    <div className="file-tile" onPointerEnter={onPointerEnter}>
      <FileBadge kind={kind} />
      <div>
        <h3 className="truncate" title={name}>
          {name}
        </h3>
        <p className="file-note" role={status === "error" ? "alert" : undefined}>
          {[FILE_KIND_LABELS[kind], status === "idle" ? detail : FILE_TEXTS[status]]
            .filter(Boolean)
            .join(" · ")}
          {actions.saved && " · "}
          {actions.saved && <SavedMark {...actions.saved} />}
        </p>
      </div>
      {actions.open && (
        <Button size="sm" variant="ghost" disabled={disabled} onClick={actions.open}>
          Open
        </Button>
      )}
      <Button
        size="sm"
        variant="ghost"
        icon="download"
        aria-label={`Download ${name}`}
        disabled={disabled}
        onClick={actions.download}
      >
        Download
      </Button>
      {actions.preview && (
        <PreviewDialog {...actions.preview} onDownload={actions.download} onClose={actions.closePreview} />
      )}
    </div>
  );
}
