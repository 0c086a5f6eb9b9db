import { useState } from "react";
import { describeThrown } from "@/lib/platform/errors";
import {
  formatKilobytes,
  itemPath,
  loadTeams,
  ORG,
  read,
  send,
  type TeamName,
} from "@/lib/settings/organization/service";
import { counted } from "@/lib/base/wording";
import { Badge, Button, Checkbox, EmptyState, Field, IconButton, Select } from "@/views/ui";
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
    [description, sizeBytes && formatKilobytes(sizeBytes), extra && counted(extra, "extra file")]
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

interface AgentLists {
  rule: AgentItem[];
  skill: AgentItem[];
  teams: TeamName[];
}

/** Rules, skills and teams arrive together; without the teams, items are still shown. */
async function loadAgentLists(): Promise<AgentLists> {
  const [rule, skill, teams] = await Promise.all([
    read<AgentItem[]>(listPath("rule")),
    read<AgentItem[]>(listPath("skill")),
    loadTeams().catch((): TeamName[] => []),
  ]);
  return { rule, skill, teams };
}

interface ItemListProps {
  kind: Kind;
  items: AgentItem[];
  teams: TeamName[];
  busyIds: ReadonlySet<string>;
  onAlter(item: AgentItem, method: string, body?: object): void;
  onEdit(item?: AgentItem): void;
}

function ItemList({ kind, items, teams, busyIds, onAlter, onEdit }: ItemListProps) {
  const remove = async (item: AgentItem) =>
    (await confirmDanger(
      `Delete this ${kind}?`,
      "Members' agents stop using it the next time they sync.",
      "Delete",
    )) && onAlter(item, "DELETE");
  const audience = ({ teamId }: AgentItem) =>
    teamId ? `Team: ${teams.find(({ id }) => id === teamId)?.name ?? teamId}` : "Whole organization";
  return (
    <Section
      {...KINDS[kind]}
      action={
        <Button icon="plus" onClick={() => onEdit()}>
          New {kind}
        </Button>
      }
    >
      {items.length === 0 ? (
        <EmptyState>No {kind}s yet.</EmptyState>
      ) : (
        items.map((item) => {
          const busy = busyIds.has(item.id);
          return (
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
                onClick={() => onAlter(item, "PATCH", { isPublished: !item.isPublished })}
              >
                {item.isPublished ? "Unpublish" : "Publish"}
              </Button>
              <Button size="sm" icon="pencil" disabled={busy} onClick={() => onEdit(item)}>
                Edit
              </Button>
              <IconButton
                icon="trash"
                danger
                label={`Delete ${item.name}`}
                disabled={busy}
                onClick={() => void remove(item)}
              />
            </Row>
          );
        })
      )}
    </Section>
  );
}

function AgentListsSection() {
  const lists = useAsync(loadAgentLists, undefined, "Could not load rules and skills.");
  const [editing, setEditing] = useState<{ kind: Kind; item?: AgentItem }>();
  const [busyIds, setBusyIds] = useState<ReadonlySet<string>>(new Set());
  const [error, setError] = useState<string>();
  const mark = (id: string, busy: boolean) =>
    setBusyIds((before) => new Set([...before].filter((other) => other !== id).concat(busy ? [id] : [])));

  async function alter(kind: Kind, { id }: AgentItem, method: string, body?: object) {
    mark(id, true);
    setError(undefined);
    try {
      await send(method, itemPath(listPath(kind), id), body);
      lists.reload();
    } catch (thrown) {
      setError(describeThrown(thrown, "Could not save."));
    } finally {
      mark(id, false);
    }
  }

  return (
    <>
      <Problem text={error} />
      <Loaded from={lists}>
        {({ teams, ...items }) => (
          <>
            {(Object.keys(KINDS) as Kind[]).map((kind) => (
              <ItemList
                key={kind}
                kind={kind}
                items={items[kind]}
                teams={teams}
                busyIds={busyIds}
                onAlter={(item, method, body) => void alter(kind, item, method, body)}
                onEdit={(item) => setEditing({ kind, item })}
              />
            ))}
            {editing && (
              <Editor
                kind={editing.kind}
                item={editing.item}
                teams={teams}
                onSaved={lists.reload}
                onClose={() => setEditing(undefined)}
              />
            )}
          </>
        )}
      </Loaded>
    </>
  );
}

export function AgentTab({ canManage }: { canManage: boolean }) {
  return (
    <>
      <Section
        title="Agent"
        description="Rules and skills your members' Zuvo desktop agents follow. Publish them to the whole organization or to one team. Drafts are visible only here."
      />
      {canManage && <AgentListsSection />}
    </>
  );
}
