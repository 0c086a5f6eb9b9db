import { type KeyboardEvent, useState } from "react";
import { shortPath } from "@/lib/settings/customize/instructions";
import { ipcClient } from "@/lib/platform/ipc";
import { useSettings } from "@/lib/settings";
import { addToast } from "@/lib/base/toasts";
import { Button, Dialog, TextArea, useAction } from "@/views/ui";
import { attempt, confirmDanger, Loaded, useAsync } from "../../parts";
import { useProjectRoot } from "../use-extensions";

interface InstructionEditorDialogProps {
  path: string;
  /** Whoever lists the files reloads them. */
  onSaved?(): void;
  onClose(): void;
}

export function InstructionEditorDialog({ path, onSaved, onClose }: InstructionEditorDialogProps) {
  const root = useProjectRoot();
  const importExternal = useSettings(({ instructions }) => instructions.importExternal);
  const stored = useAsync(
    () => ipcClient.files.read(path, root, importExternal),
    path,
    "Could not open the file.",
  );
  const [typed, setTyped] = useState<string>();
  const { busy, run } = useAction();
  const unsaved = typed !== undefined && typed !== stored.data;

  function save(): void {
    if (!unsaved || busy) return;
    void run(() =>
      attempt("Could not save", async () => {
        await ipcClient.files.write(path, typed, root, importExternal);
        stored.set(() => typed);
        addToast({ type: "success", title: "Saved", description: shortPath(path) });
        onSaved?.();
      }),
    );
  }

  function saveOnShortcut(event: KeyboardEvent): void {
    if (!(event.ctrlKey || event.metaKey) || event.key.toLowerCase() !== "s") return;
    event.preventDefault();
    save();
  }

  async function close(): Promise<void> {
    if (
      !unsaved ||
      (await confirmDanger("Close without saving?", "Your changes to this file will be lost.", "Discard"))
    )
      onClose();
  }

  return (
    <Dialog
      title={path.split("/").slice(-2).join("/")}
      label="Edit file"
      description={shortPath(path)}
      size="xl"
      onClose={close}
      onKeyDown={saveOnShortcut}
      footer={
        <>
          <span className="st-grow st-muted" role="status">
            {stored.data !== undefined && (unsaved ? "Unsaved changes" : "Saved")}
          </span>
          <Button onClick={close}>Close</Button>
          <Button variant="primary" disabled={!unsaved || busy} onClick={save}>
            Save
          </Button>
        </>
      }
    >
      <Loaded from={stored} label="Opening…">
        {(text) => (
          <TextArea
            className="st-mono"
            aria-label="File contents"
            autoFocus
            rows={22}
            spellCheck={false}
            value={typed ?? text}
            onChange={(event) => setTyped(event.target.value)}
          />
        )}
      </Loaded>
    </Dialog>
  );
}
