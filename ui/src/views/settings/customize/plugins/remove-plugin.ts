import { type InstalledPlugin, ipcClient } from "@/lib/platform/ipc";
import { currentProject } from "@/lib/platform/project/store";
import { addToast } from "@/lib/base/toasts";
import { attempt, confirmDanger } from "../../parts";

export async function removePlugin(
  { name, marketplace, slug, scope, projectRoot }: InstalledPlugin,
  onRemoved: () => void,
): Promise<void> {
  if (
    !(await confirmDanger(
      `Remove ${name}?`,
      "This deletes the skills, rules, commands, hooks and MCP servers it added.",
      "Remove",
    ))
  )
    return;
  await attempt("Could not remove it", async () => {
    await ipcClient.marketplace.uninstall(marketplace, slug, scope, projectRoot, currentProject()?.path);
    addToast({ type: "success", title: "Removed", description: name });
    onRemoved();
  });
}
