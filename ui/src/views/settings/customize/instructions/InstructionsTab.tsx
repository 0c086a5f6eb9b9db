import { isInUse, tokenSize } from "@/lib/settings/customize/instructions";
import type { CommandItem, InstructionScope, RuleItem, SkillItem } from "@/lib/platform/ipc";
import { settingsStore, useSettings } from "@/lib/settings";
import { Button, EmptyState } from "@/views/ui";
import { Figures, Section, ToggleRow } from "../../parts";
import { useProjectRoot, useProjectUsable } from "../use-extensions";
import { CommandRow } from "./CommandRow";
import { type InstructionFilter, InstructionGroups } from "./InstructionGroups";
import { InstructionRow } from "./InstructionRow";
import { LearnedRules } from "./LearnedRules";

interface InstructionsTabProps {
  tab: "skills" | "rules" | "commands";
  lists: { skills: SkillItem[]; rules: RuleItem[]; commands: CommandItem[] };
  filter: InstructionFilter;
  onNew(scope: InstructionScope): void;
  onEdit(path: string): void;
  onBrowse(): void;
  onChanged(): void;
}

function RuleFigures({ rules }: { rules: RuleItem[] }) {
  const used = rules.filter(isInUse);
  const tokens = used.reduce((sum, rule) => sum + rule.approxTokens, 0);
  return (
    <Figures
      items={[
        { value: used.length, detail: used.length === 1 ? "rule in use" : "rules in use" },
        { value: tokenSize(tokens), detail: "added to every run" },
      ]}
    />
  );
}

export function InstructionsTab({
  tab,
  lists,
  filter,
  onNew,
  onEdit,
  onBrowse,
  onChanged,
}: InstructionsTabProps) {
  const [root, usable] = [useProjectRoot(), useProjectUsable()];
  const importExternal = useSettings(({ instructions }) => instructions.importExternal);
  const projectNote = !root && ` Open a project to see its ${tab} here.`;

  if (tab === "commands") {
    if (lists.commands.length > 0)
      return (
        <InstructionGroups noun={tab} items={lists.commands} filter={filter}>
          {(item) => <CommandRow key={item.path} item={item} />}
        </InstructionGroups>
      );
    return (
      <EmptyState
        icon="slash"
        title="Extend Zuvo with Commands"
        action={<Button onClick={onBrowse}>Browse Marketplace</Button>}
      >
        A command is a markdown file you run by typing /name and some words. Put it in ~/.zuvo/commands/ for
        every project, or in .zuvo/commands/ or .claude/commands/ in a trusted project; a folder makes it
        /folder:name. Use $ARGUMENTS or $1 for what you type and @path/file to include a project file.
        {projectNote}
      </EmptyState>
    );
  }

  const items: (SkillItem | RuleItem)[] = lists[tab];
  const add = (
    <Button icon="plus" onClick={() => onNew("user")}>
      Add
    </Button>
  );
  const empty = {
    skills: (
      <EmptyState icon="spark" title="Extend Zuvo with Skills" action={add}>
        A skill is a folder with a SKILL.md, in ~/.zuvo/skills/ for every project or .zuvo/skills/ in one
        project. The agent loads it when a task calls for it, and you can call one by typing{" "}
        <span className="st-nowrap">/skill-name</span>.
      </EmptyState>
    ),
    rules: (
      <EmptyState icon="file" title="Extend Zuvo with Rules" action={add}>
        Instructions the agent follows in every run. Add one for this project, or for every project.
        {projectNote}
      </EmptyState>
    ),
  };
  return (
    <>
      <Section>
        <ToggleRow
          label="Bring in skills and rules from other tools"
          summary="Also reads your ~/.claude and ~/.agents folders. Off by default."
          hint="Reads ~/.claude/skills, ~/.agents/skills, ~/.claude/rules and the project's .claude/rules."
          checked={importExternal}
          onChange={settingsStore.setImportExternalSkills}
        />
      </Section>
      {items.length === 0 ? (
        empty[tab]
      ) : (
        <InstructionGroups noun={tab} items={items} filter={filter} onNew={onNew}>
          {(item) => (
            <InstructionRow
              key={item.id + item.path}
              item={item}
              onEdit={() => onEdit(item.path)}
              onDeleted={onChanged}
            />
          )}
        </InstructionGroups>
      )}
      {tab === "rules" && usable && <LearnedRules rules={lists.rules} onChanged={onChanged} />}
      {tab === "rules" && items.length > 0 && <RuleFigures rules={lists.rules} />}
    </>
  );
}
