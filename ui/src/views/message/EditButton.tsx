import { use } from "react";
import { IconButton } from "@/views/ui";
import { ActionsDisabledContext } from "./actions-disabled";

export function EditButton({ disabled, onEdit }: { disabled?: boolean; onEdit(): void }) {
  const actionsDisabled = use(ActionsDisabledContext);
  return (
    <IconButton
      size="sm"
      icon="pencil"
      label="Edit"
      disabled={disabled || actionsDisabled}
      onClick={onEdit}
    />
  );
}
