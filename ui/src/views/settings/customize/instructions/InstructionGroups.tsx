import type { ReactNode } from "react";
import {
  type Group,
  groupOf,
  type Instruction,
  matchesQuery,
  searchedFields,
} from "@/lib/settings/customize/instructions";
import { type InstructionScope, ipcClient } from "@/lib/platform/ipc";
import { Button, EmptyState } from "@/views/ui";
import { Section, ShowMore, useAsync } from "../../parts";
import { useProjectTitle, useProjectUsable } from "../use-extensions";

export interface InstructionFilter {
  query: string;
  group: Group | "all";
}

interface InstructionGroupsProps<Item> {
  noun: string;
  items: Item[];
  filter: InstructionFilter;
  onNew?(scope: InstructionScope): void;
  children(item: Item): ReactNode;
}

export function InstructionGroups<Item extends Instruction>({
  noun,
  items,
  filter,
  onNew,
  children,
}: InstructionGroupsProps<Item>) {
  const usable = useProjectUsable();
  const orgName = useAsync(ipcClient.org.info).data?.organization?.name;
  const titles = {
    user: "User",
    project: useProjectTitle(),
    org: orgName ? `Organization · ${orgName}` : "Organization",
  };
  const shown = items.filter(
    (item) =>
      ["all", groupOf(item)].includes(filter.group) && matchesQuery(filter.query, searchedFields(item)),
  );
  if (shown.length === 0) return <EmptyState icon="search">No {noun} match.</EmptyState>;

  return (["user", "project", "org"] as const).map((group) => {
    const rows = shown.filter((item) => groupOf(item) === group);
    const canAdd = group === "user" || (group === "project" && usable);
    return (
      rows.length > 0 && (
        <Section
          key={group}
          title={titles[group]}
          count={rows.length}
          action={
            onNew &&
            canAdd && (
              <Button size="sm" icon="plus" onClick={() => onNew(group)}>
                New
              </Button>
            )
          }
        >
          <ShowMore>{rows.map(children)}</ShowMore>
        </Section>
      )
    );
  });
}
