import { type ChangeEvent, useRef, useState } from "react";
import { MAX_TICKET_FILE_BYTES, MAX_TICKET_FILES } from "@/lib/settings/account/support";
import { Button, Notice } from "@/views/ui";

const ACCEPTED = "image/png,image/jpeg,image/gif,image/webp,application/pdf,text/plain,.log";

export function FilePicker({ files, onChange }: { files: File[]; onChange(files: File[]): void }) {
  const chooser = useRef<HTMLInputElement>(null);
  const [refused, setRefused] = useState(false);

  function add({ target }: ChangeEvent<HTMLInputElement>): void {
    const chosen = [...(target.files ?? [])];
    const fitting = chosen.filter((file) => file.size <= MAX_TICKET_FILE_BYTES);
    setRefused(fitting.length < chosen.length);
    onChange([...files, ...fitting].slice(0, MAX_TICKET_FILES));
    target.value = "";
  }

  return (
    <>
      <div className="ticket-files">
        <input
          ref={chooser}
          type="file"
          multiple
          hidden
          accept={ACCEPTED}
          aria-label="Attachments"
          onChange={add}
        />
        {files.map((file, at) => (
          <Button key={at} size="sm" title="Remove" onClick={() => onChange(files.toSpliced(at, 1))}>
            <span className="truncate">{file.name}</span> ✕
          </Button>
        ))}
        {files.length < MAX_TICKET_FILES && (
          <Button variant="ghost" size="sm" icon="clip" onClick={() => chooser.current?.click()}>
            Attach a file
          </Button>
        )}
      </div>
      {refused && <Notice tone="danger">Each file can be at most 5 MB.</Notice>}
    </>
  );
}
