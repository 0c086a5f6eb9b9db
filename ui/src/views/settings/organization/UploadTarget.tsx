import { useRef } from "react";

export function UploadTarget({
  label,
  accept,
  busy,
  onFile,
}: {
  label: string;
  accept?: string;
  busy: boolean;
  onFile(file: File): void;
}) {
  const picker = useRef<HTMLInputElement>(null);
  const take = (files: FileList | null) => files?.[0] && onFile(files[0]);
  return (
    <>
      <button
        type="button"
        className="st-drop"
        disabled={busy}
        onClick={() => picker.current?.click()}
        onDragOver={(event) => event.preventDefault()}
        onDrop={(event) => {
          event.preventDefault();
          take(event.dataTransfer.files);
        }}
      >
        {busy ? "Uploading…" : label}
      </button>
      <input
        ref={picker}
        type="file"
        accept={accept}
        hidden
        onChange={({ target }) => {
          take(target.files);
          target.value = "";
        }}
      />
    </>
  );
}
