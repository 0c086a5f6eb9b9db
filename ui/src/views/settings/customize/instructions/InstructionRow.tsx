import {
  GROUP_LABEL,
  groupOf,
  isInUse,
  shortPath,
  STATUSES,
  tokenSize,
} from "@/lib/settings/customize/instructions";
import { ipcClient, type RuleItem, type SkillItem } from "@/lib/platform/ipc";
import { settingsStore } from "@/lib/settings";
import { addToast } from "@/lib/base/toasts";
import { counted } from "@/lib/base/wording";
import { Badge, IconButton, Menu, MenuItem, Switch } from "@/views/ui";
import { attempt, confirmDanger, Mark, Row } from "../../parts";
import { useProjectRoot } from "../use-extensions";

function describeSkill({ name, description, allowedTools, fileCount, scope }: SkillItem) {
  const tools =
    allowedTools.length > 0 && `Suggests tools: ${allowedTools.join(", ")} (cannot grant permissions)`;
  return {
    kind: "skill",
    name,
    description: [description, tools].filter(Boolean).join(" · "),
    deleteDetail: `This removes its folder${fileCount > 0 ? `, including ${counted(fileCount, "other file")}` : ""}. `,
    chips: scope === "imported" && <Badge>Imported</Badge>,
  };
}

function describeRule({ label, approxTokens, globs, truncated }: RuleItem) {
  const chips = (
    <>
      <Badge>{tokenSize(approxTokens)}</Badge>
      {globs.length > 0 && <Badge>Applies to {globs.join(", ")}</Badge>}
      {truncated && <Badge tone="warning">Shortened</Badge>}
    </>
  );
  return { kind: "rule", name: label, description: "", deleteDetail: "", chips };
}

interface InstructionRowProps {
  item: RuleItem | SkillItem;
  onEdit(): void;
  onDeleted(): void;
}

export function InstructionRow({ item, onEdit, onDeleted }: InstructionRowProps) {
  const root = useProjectRoot();
  const { kind, name, description, deleteDetail, chips } =
    "label" in item ? describeRule(item) : describeSkill(item);
  const status = STATUSES[item.status];
  const isOwn = item.scope !== "org";

  async function remove(): Promise<void> {
    const what = `the ${kind} "${name}"`;
    if (!(await confirmDanger(`Delete ${what}?`, `${deleteDetail}This cannot be undone.`, "Delete"))) return;
    await ipcClient.files.delete(item.path, root, settingsStore.get().instructions.importExternal);
    addToast({ type: "success", title: "Deleted", description: what });
    onDeleted();
  }

  return (
    <Row
      leading={<Mark icon={kind === "skill" ? "spark" : "file"} />}
      label={kind === "skill" ? <span className="st-mono">{name}</span> : name}
      chips={
        <>
          <Badge>{GROUP_LABEL[groupOf(item)]}</Badge>
          {chips}
          {status.label && <Badge tone={status.tone}>{status.label}</Badge>}
        </>
      }
      summary={
        <>
          <div className={description ? "st-clamp" : "st-mono truncate"} title={item.path}>
            {description || shortPath(item.path)}
          </div>
          {status.hint}
        </>
      }
    >
      <Switch
        label={`Use ${name}`}
        checked={isInUse(item)}
        disabled={!isOwn || !(isInUse(item) || item.status === "disabled")}
        onChange={(on) => settingsStore.setInstructionEnabled(item.id, on)}
      />
      {isOwn && item.status !== "untrusted" && (
        <Menu align="end" trigger={<IconButton icon="dots" label="More actions" />}>
          <MenuItem icon="pencil" onSelect={onEdit}>
            Edit
          </MenuItem>
          <MenuItem icon="trash" danger onSelect={() => attempt("Could not delete", remove)}>
            Delete
          </MenuItem>
        </Menu>
      )}
    </Row>
  );
}
