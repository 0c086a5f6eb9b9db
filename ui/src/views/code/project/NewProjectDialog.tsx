import { useState } from "react";
import { describeThrown } from "@/lib/errors";
import { ipcClient } from "@/lib/ipc";
import { navigation, openProject } from "@/lib/navigation";
import { fileName } from "@/lib/wording";
import { Button, Dialog, Field, Icon, Input, Notice } from "@/views/ui";
import "./project.css";

const MAX_NAME = 120;

const NEW_FOLDER = {
  action: "Create project",
  busy: "Creating…",
  failure: "Could not create the project.",
  kind: "New folder",
  pick: "Choose folder",
};
const EXISTING_FOLDER = {
  action: "Open project",
  busy: "Opening…",
  failure: "Could not open the project.",
  kind: "Existing folder",
  pick: "Change folder",
};

const onClose = () => navigation.setNewProjectDialogOpen(false);

export function NewProjectDialog() {
  const [{ name, folder }, setProject] = useState<{ name: string; folder?: string }>({ name: "" });
  const [busy, setBusy] = useState<"picking" | "creating">();
  const [error, setError] = useState<string>();
  const texts = folder ? EXISTING_FOLDER : NEW_FOLDER;

  async function attempt(work: typeof busy, failure: string, steps: () => Promise<void>) {
    setBusy(work);
    setError(undefined);
    await steps().catch((thrown: unknown) => setError(describeThrown(thrown, failure)));
    setBusy(undefined);
  }

  const pick = () =>
    attempt("picking", "Could not select a folder.", async () => {
      const picked = await ipcClient.workspace.pickFolder();
      if (picked) setProject({ folder: picked, name: fileName(picked) });
    });

  const submit = () =>
    attempt("creating", texts.failure, async () => {
      const path = folder ?? (await ipcClient.workspace.createDefaultFolder(name.trim()));
      await openProject({ path, displayName: name.trim(), throwOnError: true });
      onClose();
    });

  const footer = (
    <>
      <Button variant="ghost" disabled={Boolean(busy)} onClick={onClose}>
        Cancel
      </Button>
      <Button variant="primary" type="submit" disabled={Boolean(busy) || !name.trim()}>
        {busy === "creating" ? texts.busy : texts.action}
      </Button>
    </>
  );

  return (
    <Dialog
      title={texts.action}
      description="Start with a new folder or open one you already have."
      leading={<Icon name="folder" size={20} />}
      busy={Boolean(busy)}
      footer={footer}
      onSubmit={submit}
      onClose={onClose}
    >
      <div className="project-form">
        <Field label="Project name" hint={folder && "The project uses the name of the folder you chose."}>
          <Input
            autoFocus
            placeholder="e.g. My first project"
            maxLength={MAX_NAME}
            icon={folder ? "lock" : undefined}
            readOnly={Boolean(folder)}
            value={name}
            onChange={(event) => setProject({ name: event.target.value })}
          />
        </Field>
        <fieldset disabled={Boolean(busy)}>
          <legend>Project folder</legend>
          <div className="project-folder">
            <span>
              {texts.kind}
              <small>{folder ?? "Zuvo will create it in Documents/Zuvo."}</small>
            </span>
            {folder && (
              <Button variant="ghost" size="sm" onClick={() => setProject({ name: "" })}>
                Clear
              </Button>
            )}
            <Button size="sm" onClick={pick}>
              {busy === "picking" ? "Choosing…" : texts.pick}
            </Button>
          </div>
        </fieldset>
        {error && <Notice tone="danger">{error}</Notice>}
      </div>
    </Dialog>
  );
}
