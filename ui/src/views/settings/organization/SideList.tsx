import { useState, type ReactNode } from "react";
import { Button, EmptyState, IconButton } from "@/views/ui";
import { Choices, FormDialog, Section, TextField } from "../parts";

const KINDS = {
  project: {
    title: "Projects",
    label: "New project",
    placeholder: "e.g. Q3 Roadmap",
    description: "Select a project to choose which organization members can access it.",
    emptyTitle: undefined,
    empty: "No projects yet. Create one to share with organization members.",
  },
  team: {
    title: "Teams",
    label: "Team name",
    placeholder: "e.g. Engineering",
    description: "Create teams with their own members and knowledge files.",
    emptyTitle: "No teams yet",
    empty: "No teams yet. Create one to organize members and knowledge.",
  },
};

interface SideListProps<Item> {
  kind: keyof typeof KINDS;
  items: Item[];
  describe(item: Item): { label: string; text: string };
  canManage: boolean;
  create(name: string): Promise<{ id: string }>;
  onCreated(): void;
  children(chosen: Item): ReactNode;
}

/** The projects or the teams, with the chosen one beside them. */
export function SideList<Item extends { id: string }>({
  kind,
  items,
  describe,
  canManage,
  create,
  onCreated,
  children,
}: SideListProps<Item>) {
  const [chosenId, choose] = useState<string>();
  const [newName, setNewName] = useState<string>();
  const { title, label, placeholder, description, emptyTitle, empty } = KINDS[kind];
  const chosen = items.find(({ id }) => id === chosenId) ?? items[0];
  const createLabel = `Create ${kind}`;
  return (
    <>
      {chosen ? (
        <div className="st-split">
          <Section
            title={title}
            count={items.length}
            layout="plain"
            action={
              canManage && <IconButton icon="plus" label={createLabel} onClick={() => setNewName("")} />
            }
          >
            <Choices
              label={title}
              columns={1}
              value={chosen.id}
              options={items.map((item) => ({ value: item.id, ...describe(item) }))}
              onChange={choose}
            />
          </Section>
          {children(chosen)}
        </div>
      ) : (
        <EmptyState
          icon="projects"
          title={emptyTitle}
          action={
            canManage && (
              <Button icon="plus" onClick={() => setNewName("")}>
                {createLabel}
              </Button>
            )
          }
        >
          {empty}
        </EmptyState>
      )}
      {newName !== undefined && (
        <FormDialog
          title={createLabel}
          description={description}
          submitLabel={createLabel}
          failureText={`Could not create the ${kind}.`}
          valid={newName.trim() !== ""}
          onSubmit={() =>
            create(newName.trim())
              .then(({ id }) => choose(id))
              .then(onCreated)
          }
          onClose={() => setNewName(undefined)}
        >
          <TextField label={label} placeholder={placeholder} value={newName} onChange={setNewName} />
        </FormDialog>
      )}
    </>
  );
}
