import { use } from "react";
import { OPEN_IN_TARGETS, openInTarget, useOpenInTargets } from "@/lib/platform/project/paths";
import { currentProject } from "@/lib/platform/project/store";
import { addToast } from "@/lib/base/toasts";
import { Button, Menu, MenuItem } from "@/views/ui";
import { ConversationActionsContext } from "../actions";

export function OpenInMenu({ path }: { path: string }) {
  const { openFile } = use(ConversationActionsContext);
  const targets = useOpenInTargets();

  async function open(target: (typeof OPEN_IN_TARGETS)[number]["id"]) {
    if (target === "builtin") return openFile?.(path);
    const problem = await openInTarget(currentProject()?.path, path, target);
    if (problem) addToast({ title: problem, type: "danger" });
  }

  return (
    <Menu
      trigger={
        <Button variant="ghost" size="sm" icon="external">
          Open in
        </Button>
      }
    >
      {targets
        .filter(({ id }) => id !== "builtin" || openFile)
        .map(({ id, label, hint }) => (
          <MenuItem key={id} description={hint} onSelect={() => open(id)}>
            {label}
          </MenuItem>
        ))}
    </Menu>
  );
}
