import { useEffect, useState } from "react";
import { Button, Dialog, Icon } from "@/views/ui";
import type { Preview } from "./file-actions";
import { PdfPages } from "./PdfPages";

function useObjectUrl(content: Blob): string | undefined {
  const [address, setAddress] = useState<string>();
  useEffect(() => {
    const created = URL.createObjectURL(content);
    setAddress(created);
    return () => URL.revokeObjectURL(created);
  }, [content]);
  return address;
}

export function PreviewDialog({
  title,
  fileName,
  content,
  onDownload,
  onClose,
}: Preview & { onDownload(): void; onClose(): void }) {
  const address = useObjectUrl(content);
  const download = (
    <Button variant="primary" size="sm" icon="download" onClick={onDownload}>
      Download
    </Button>
  );
  return (
    <Dialog
      size="xl"
      className="file-preview"
      title={fileName}
      label={title}
      leading={<Icon name="file" size={16} />}
      actions={download}
      closeInWords
      onClose={onClose}
    >
      {content.type.startsWith("application/pdf") ? (
        <PdfPages content={content} />
      ) : (
        <img src={address} alt={title} />
      )}
    </Dialog>
  );
}
