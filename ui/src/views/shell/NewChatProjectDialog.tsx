import { useState } from "react";
import { chatProjects, showChatProject } from "@/lib/chat/store";
import { navigation } from "@/lib/platform/navigation";
import { Button, Dialog, Field, Input, Notice, TextArea, useAction } from "@/views/ui";

const close = () => navigation.setNewChatProjectDialogOpen(false);

export function NewChatProjectDialog() {
  const [name, setName] = useState("");
  const [description, setDescription] = useState("");
  const { busy, error, run } = useAction("Could not create the project.");

  async function create(): Promise<void> {
    const project = await chatProjects.create({ title: name.trim(), description: description.trim() });
    close();
    showChatProject(project.id);
  }

  return (
    <Dialog
      title="New project"
      description="A project keeps its own instructions, files and chats together."
      busy={busy}
      onClose={close}
      onSubmit={() => run(create)}
      footer={
        <>
          <Button variant="ghost" disabled={busy} onClick={close}>
            Cancel
          </Button>
          <Button variant="primary" type="submit" busy={busy} disabled={!name.trim()}>
            {busy ? "Creating…" : "Create project"}
          </Button>
        </>
      }
    >
      <Field label="Name">
        <Input
          required
          maxLength={120}
          placeholder="e.g. Website redesign"
          value={name}
          onChange={(event) => setName(event.target.value)}
        />
      </Field>
      <Field label="Description" optional>
        <TextArea
          rows={3}
          maxLength={500}
          placeholder="What is this project about?"
          value={description}
          onChange={(event) => setDescription(event.target.value)}
        />
      </Field>
      {error && <Notice tone="danger">{error}</Notice>}
    </Dialog>
  );
}
