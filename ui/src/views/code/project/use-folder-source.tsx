import { useState } from "react";
import { ipcClient } from "@/lib/platform/ipc";
import { openProject } from "@/lib/shell/projects";
import { Button, Field, Input } from "@/views/ui";
import type { DialogWork, ProjectSource } from "./project-source";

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

export function useFolderSource({ busy, attempt, close }: DialogWork): ProjectSource {
  const [{ name, folder }, setProject] = useState<{ name: string; folder?: string }>({ name: "" });
  const texts = folder ? EXISTING_FOLDER : NEW_FOLDER;

  const pick = () =>
    attempt("picking", "Could not select a folder.", async () => {
      const picked = await ipcClient.workspace.pickFolder();
      // The root folder has no name of its own; the typed one stays then.
      if (picked)
        setProject(({ name }) => ({ folder: picked, name: picked.split("/").findLast(Boolean) ?? name }));
    });

  const submit = () =>
    attempt("creating", texts.failure, async () => {
      const path = folder ?? (await ipcClient.workspace.createDefaultFolder(name.trim()));
      await openProject({ path, displayName: name.trim(), throwOnError: true });
      close();
    });

  return {
    icon: "folder",
    title: texts.action,
    description: "Start with a new folder or open one you already have.",
    submitLabel: busy === "creating" ? texts.busy : texts.action,
    submit: name.trim() ? submit : undefined,
    body: (
      <>
        <Field label="Project name" hint={folder && "The project uses the name of the folder you chose."}>
          <Input
            data-autofocus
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
      </>
    ),
  };
}
