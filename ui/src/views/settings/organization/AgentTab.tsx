import { useState } from "react";
import { formatSize, itemPath, loadTeams, ORG, read, send, type TeamName } from "@/lib/organization/service";
import { counted } from "@/lib/wording";
import { Badge, Button, Checkbox, EmptyState, Field, IconButton, Select, useAction } from "@/views/ui";
import {
  confirmDanger,
  FormDialog,
  Loaded,
  Mark,
  Problem,
  Row,
  Section,
  TextField,
  useAsync,
} from "../parts";

const KINDS = {
  rule: {
    title: "Rules",
    description:
      "Instructions every agent follows. Where rules conflict, the organization's win over a user's own.",
  },
  skill: {
    title: "Skills",
    description:
      "Reusable instructions for particular tasks. The agent sees only a skill's name and description, and loads the rest when a task calls for it.",
  },
};

type Kind = keyof typeof KINDS;

/** A rule has a `text`; the other optional fields are a skill's. */
interface AgentItem {
  id: string;
  name: string;
  teamId?: string;
  isPublished: boolean;
  version: number;
  text?: string;
  description?: string;
  instructions?: string;
  sizeBytes?: number;
  files?: object;
}

const listPath = (kind: Kind) => `${ORG}/agent-${kind}s`;

function detailOf({ text, description, sizeBytes, files }: AgentItem): string {
  const extra = Object.keys(files ?? {}).length;
  return (
    text?.slice(0, 140) ??
    [description, sizeBytes && formatSize(sizeBytes), extra && counted(extra, "extra file")]
      .filter(Boolean)
      .join(" · ")
  );
}

function Editor({
  kind,
  item,
  teams,
  onSaved,
  onClose,
}: {
  kind: Kind;
  item?: AgentItem;
  teams: TeamName[];
  onSaved(): void;
  onClose(): void;
}) {
  const [form, setForm] = useState({
    name: item?.name ?? "",
    teamId: "",
    isPublished: false,
    description: item?.description ?? "",
    text: item?.text ?? item?.instructions ?? "",
  });
  const change = (patch: Partial<typeof form>) => setForm({ ...form, ...patch });
  const { name, teamId, isPublished, description, text } = form;
  const isSkill = kind === "skill";
  const content = isSkill ? { description, instructions: text } : { text };
  const save = () =>
    item
      ? send("PATCH", itemPath(listPath(kind), item.id), content)
      : send("POST", listPath(kind), { name, ...content, teamId: teamId || undefined, isPublished });
  return (
    <FormDialog
      title={`${item ? "Edit" : "New"} ${kind}`}
      size="lg"
      submitLabel="Save"
      busyLabel="Saving…"
      failureText="Could not save."
      valid={name.trim() !== "" && text.trim() !== ""}
      onSubmit={() => save().then(onSaved)}
      onClose={onClose}
    >
      <TextField
        label="Name"
        maxLength={isSkill ? 64 : 80}
        placeholder={isSkill ? "release-notes" : undefined}
        hint={isSkill && !item && "Lowercase letters, digits, - and _"}
        disabled={item !== undefined}
        value={name}
        onChange={(name) => change({ name })}
      />
      {!item && (
        <Field label="Applies to">
          <Select
            value={teamId}
            options={[
              { value: "", label: "Whole organization" },
              ...teams.map((team) => ({ value: team.id, label: `Team: ${team.name}` })),
            ]}
            onChange={(teamId) => change({ teamId })}
          />
        </Field>
      )}
      {isSkill && (
        <TextField
          label="When should the agent use it? (optional)"
          maxLength={200}
          value={description}
          onChange={(description) => change({ description })}
        />
      )}
      <TextField
        label={isSkill ? "Instructions" : "Rule"}
        rows={8}
        value={text}
        onChange={(text) => change({ text })}
      />
      {!item && (
        <Checkbox checked={isPublished} onChange={(isPublished) => change({ isPublished })}>
          Publish right away
        </Checkbox>
      )}
    </FormDialog>
  );
}

function ItemList({ kind }: { kind: Kind }) {
  const items = useAsync(() => read<AgentItem[]>(listPath(kind)), kind, "Could not load rules and skills.");
  const teams = useAsync(loadTeams).data ?? [];
  const [editing, setEditing] = useState<{ item?: AgentItem }>();
  const { busy, error, run } = useAction("Could not save.");
  const alter = (method: string, { id }: AgentItem, body?: object) =>
    run(() => send(method, itemPath(listPath(kind), id), body).then(items.reload));
  const remove = async (item: AgentItem) =>
    (await confirmDanger(
      `Delete this ${kind}?`,
      "Members' agents stop using it the next time they sync.",
      "Delete",
    )) && alter("DELETE", item);
  const audience = ({ teamId }: AgentItem) =>
    teamId ? `Team: ${teams.find(({ id }) => id === teamId)?.name ?? teamId}` : "Whole organization";
  return (
    <Section
      {...KINDS[kind]}
      action={
        <Button icon="plus" onClick={() => setEditing({})}>
          New {kind}
        </Button>
      }
    >
      <Problem text={error} />
      <Loaded from={items}>
        {(all) =>
          all.length === 0 ? (
            <EmptyState>No {kind}s yet.</EmptyState>
          ) : (
            all.map((item) => (
              <Row
                key={item.id}
                leading={<Mark icon={kind === "skill" ? "spark" : "file"} />}
                label={item.name}
                summary={detailOf(item)}
                chips={
                  <>
                    {item.isPublished ? <Badge tone="success">Published</Badge> : <Badge>Draft</Badge>}
                    <Badge>{audience(item)}</Badge>
                    <Badge>v{item.version}</Badge>
                  </>
                }
              >
                <Button
                  size="sm"
                  disabled={busy}
                  onClick={() => alter("PATCH", item, { isPublished: !item.isPublished })}
                >
                  {item.isPublished ? "Unpublish" : "Publish"}
                </Button>
                <Button size="sm" icon="pencil" disabled={busy} onClick={() => setEditing({ item })}>
                  Edit
                </Button>
                <IconButton
                  icon="trash"
                  danger
                  label={`Delete ${item.name}`}
                  disabled={busy}
                  onClick={() => remove(item)}
                />
              </Row>
            ))
          )
        }
      </Loaded>
      {editing && (
        <Editor
          kind={kind}
          item={editing.item}
          teams={teams}
          onSaved={items.reload}
          onClose={() => setEditing(undefined)}
        />
      )}
    </Section>
  );
}

export function AgentTab({ canManage }: { canManage: boolean }) {
  return (
    <>
      <Section
        title="Agent"
        description="Rules and skills your members' Zuvo desktop agents follow. Publish them to the whole organization or to one team. Drafts are visible only here."
      />
      {canManage && (
        <>
          <ItemList kind="rule" />
          <ItemList kind="skill" />
        </>
      )}
    </>
  );
}
