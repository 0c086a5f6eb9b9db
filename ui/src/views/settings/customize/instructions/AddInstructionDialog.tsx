import { type DragEvent, useRef, useState } from "react";
import { isPlainName, NAME_RULE_TEXT, shortPath } from "@/lib/settings/customize/instructions";
import { type InstructionScope, ipcClient } from "@/lib/platform/ipc";
import { addToast } from "@/lib/base/toasts";
import { Button, Dialog, useAction, useDesktopDrop } from "@/views/ui";
import { attempt, Choices, Section, TextField } from "../../parts";
import { useProjectRoot, useProjectUsable } from "../use-extensions";

const KINDS = {
  skill: {
    lead: "A task the agent loads when it matches, or that you call with /name.",
    placeholder: "release-notes",
  },
  rule: { lead: "Instructions the agent follows in every run.", placeholder: "api-style, or AGENTS" },
};

export interface NewInstruction {
  kind: keyof typeof KINDS;
  scope: InstructionScope;
}

interface AddInstructionDialogProps extends NewInstruction {
  onCreated(path: string): void;
  onClose(): void;
}

export function AddInstructionDialog({
  kind,
  scope: askedScope,
  onCreated,
  onClose,
}: AddInstructionDialogProps) {
  const [root, usable] = [useProjectRoot(), useProjectUsable()];
  const [scope, setScope] = useState(usable ? askedScope : "user");
  const [typed, setTyped] = useState("");
  const { busy, run } = useAction();
  const target = useRef<HTMLButtonElement>(null);
  const name = typed.trim();
  const valid = isPlainName(name) || (kind === "rule" && name.toLowerCase() === "agents");

  const create = async () =>
    onCreated(
      await (kind === "skill"
        ? ipcClient.skills.create(scope, name, "", root)
        : ipcClient.rules.create(scope, name, root)),
    );
  const importPath = async (source: string | null | undefined) =>
    source && ipcClient.skills.import(scope, source, root);

  function importWith(bringIn: () => Promise<string | null | undefined>): void {
    if (busy) return;
    void run(() =>
      attempt("Could not import the skill", async () => {
        const path = await bringIn();
        if (!path) return;
        addToast({ type: "success", title: "Skill imported", description: shortPath(path) });
        onCreated(path);
      }),
    );
  }

  function dropContent(event: DragEvent): void {
    event.preventDefault();
    const [file] = event.dataTransfer.files;
    if (file) importWith(async () => ipcClient.skills.saveText(scope, await file.text(), root));
  }

  useDesktopDrop(target, ([path]) => importWith(() => importPath(path)));

  return (
    <Dialog
      title={`New ${kind}`}
      description={KINDS[kind].lead}
      onClose={onClose}
      onSubmit={() => valid && !busy && run(() => attempt(`Could not create the ${kind}`, create))}
      footer={
        <>
          <Button onClick={onClose}>Cancel</Button>
          <Button type="submit" variant="primary" icon="plus" disabled={busy || !valid}>
            Create and edit
          </Button>
        </>
      }
    >
      <TextField
        label="Name"
        placeholder={KINDS[kind].placeholder}
        value={typed}
        error={name && !valid ? NAME_RULE_TEXT : undefined}
        onChange={setTyped}
      />
      {kind === "skill" && (
        <>
          <p className="st-muted">or</p>
          <button
            ref={target}
            type="button"
            className="st-drop"
            data-quiet={name !== ""}
            onClick={() => importWith(() => ipcClient.skills.pickFile().then(importPath))}
            onDragOver={(event) => event.preventDefault()}
            onDrop={dropContent}
          >
            Import skill from file
            <small className="st-muted">
              Already have one? Browse files or drag and drop — no name needed.
            </small>
          </button>
        </>
      )}
      <Section title="Available in" layout="plain">
        <Choices
          label="Available in"
          value={scope}
          onChange={setScope}
          options={[
            { value: "user", label: "All projects" },
            {
              value: "project",
              label: "This project",
              disabled: !usable,
              title: usable ? undefined : "Open and trust a project first",
            },
          ]}
        />
      </Section>
    </Dialog>
  );
}
