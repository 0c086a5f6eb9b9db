import type { FileKind } from "@/lib/chat/code-runner/output-files";
import { Icon } from "@/views/ui";

export function FileBadge({ kind }: { kind: FileKind }) {
  return (
    <span className="file-badge" data-kind={kind}>
      <Icon name={kind === "image" ? "image" : "file"} size={18} />
    </span>
  );
}
