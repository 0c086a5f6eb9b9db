import { useState } from "react";
import { failureText } from "@/lib/workspace/github/api";
import { navigation } from "@/lib/platform/navigation";
import { Button, Dialog, Icon, Notice, Tabs } from "@/views/ui";
import type { Busy, DialogWork } from "./project-source";
import { useFolderSource } from "./use-folder-source";
import { useGithubSource } from "./use-github-source";
import "./project.css";

const TABS = [
  { value: "folder", label: "Local folder", icon: "folder" },
  { value: "github", label: "From GitHub", icon: "github" },
] as const;

const close = () => navigation.setNewProjectDialogOpen(false);

export function NewProjectDialog() {
  const [tab, setTab] = useState<"folder" | "github">("folder");
  const [busy, setBusy] = useState<Busy>();
  const [error, setError] = useState<string>();
  const isBusy = busy !== undefined;

  const work: DialogWork = {
    busy,
    close,
    clearError: () => setError(undefined),
    async attempt(kind, failure, steps) {
      setBusy(kind);
      setError(undefined);
      await steps().catch((thrown: unknown) => setError(failureText(thrown, failure)));
      setBusy(undefined);
    },
  };
  const sources = { folder: useFolderSource(work), github: useGithubSource(work, tab === "github") };
  const { icon, title, description, body, submitLabel, submit, back } = sources[tab];

  const footer = (
    <>
      <Button variant="ghost" disabled={isBusy} onClick={back?.go ?? close}>
        {back?.label ?? "Cancel"}
      </Button>
      <Button variant="primary" type="submit" disabled={isBusy || !submit}>
        {submitLabel}
      </Button>
    </>
  );

  return (
    <Dialog
      title={title}
      description={description}
      leading={<Icon name={icon} size={20} />}
      busy={isBusy}
      footer={footer}
      onSubmit={() => submit?.()}
      onClose={close}
    >
      <div className="project-form">
        <Tabs
          label="Project source"
          variant="segmented"
          value={tab}
          tabs={TABS.map((source) => ({ ...source, disabled: isBusy }))}
          onChange={(next) => {
            setTab(next);
            setError(undefined);
          }}
        />
        {body}
        {error && <Notice tone="danger">{error}</Notice>}
      </div>
    </Dialog>
  );
}
