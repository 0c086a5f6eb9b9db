import type { ReactNode } from "react";
import { Picker, type PickerControl, type PickerOption } from "../Picker";
import { NewBranchForm } from "./NewBranchForm";

interface BranchPickerProps extends PickerControl {
  label: string;
  icon: "branch" | "pr";
  /** Absent while they load. */
  branches: PickerOption[] | undefined;
  current: string | null;
  disabled: boolean;
  onChoose(branch: string): void;
  onCreate(branch: string): Promise<unknown>;
  children: ReactNode;
}

export function BranchPicker({ branches, current, onCreate, children, ...picker }: BranchPickerProps) {
  const create = (name: string) => onCreate(name).then(() => picker.onOpenChange(false));
  return (
    <Picker
      {...picker}
      variant="compact"
      searchLabel="Search branches"
      options={branches ?? []}
      value={current ?? undefined}
      emptyText={branches ? "No branch matches that search." : "Loading branches…"}
      noMatchText="No branch matches that search."
      footer={(search) => (
        <NewBranchForm search={search} from={current} busy={picker.disabled} onCreate={create} />
      )}
    >
      <span className="truncate">{children}</span>
    </Picker>
  );
}
