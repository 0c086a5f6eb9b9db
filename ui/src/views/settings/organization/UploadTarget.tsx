import { useRef } from "react";
import { isDesktop, readDroppedFile } from "@/lib/platform/ipc";
import { useDesktopDrop } from "@/views/ui";
import { attempt } from "../parts";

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
  const button = useRef<HTMLButtonElement>(null);
  const picker = useRef<HTMLInputElement>(null);
  const take = (files: FileList | null) => files?.[0] && onFile(files[0]);
  useDesktopDrop(button, ([path]) => {
    if (path && !busy)
      void attempt("Could not read that file", async () => onFile(await readDroppedFile(path)));
  });
  return (
    <>
      <button
        ref={button}
        type="button"
        className="st-drop"
        disabled={busy}
        onClick={() => picker.current?.click()}
        onDragOver={(event) => event.preventDefault()}
        onDrop={(event) => {
          event.preventDefault();
          // In the window, a file from the desktop comes by its path, through the hook above.
          if (!isDesktop()) take(event.dataTransfer.files);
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
