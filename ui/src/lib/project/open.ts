import { codeConversations, localProjects } from "@/lib/conversations";
import { describeThrown } from "@/lib/errors";
import { ipcClient } from "@/lib/ipc";
import { navigation } from "@/lib/navigation";
import { enterProject, type Project, useProject } from "./store";

export interface OpenProjectOptions {
  /** Without a path the folder dialog asks for one. */
  path?: string;
  conversationId?: string;
  displayName?: string;
  /** A failure is not shown. */
  silent?: boolean;
  /** A failure rejects, for a dialog that shows it itself. */
  throwOnError?: boolean;
}

/** Opens a project on its last conversation. Answers nothing when that was cancelled or failed. */
export async function openProject({
  path,
  conversationId,
  displayName,
  ...onError
}: OpenProjectOptions = {}): Promise<Project | undefined> {
  try {
    const folder = path ?? (await ipcClient.workspace.pickFolder());
    if (!folder) return undefined;
    const project = await enterProject(folder, displayName ?? localProjects.find(folder)?.name);
    localProjects.remember(project.path, project.name);
    navigation.showConversation(
      conversationId ??
        (codeConversations.last(project.path) ?? codeConversations.firstOrNew(project.path)).id,
    );
    return project;
  } catch (error) {
    console.error("Failed to open project:", error);
    const message = describeThrown(error, "Failed to open project");
    if (path && /no longer on disk/i.test(message)) localProjects.forget(path);
    if (onError.throwOnError) throw error;
    if (!onError.silent) useProject.setState({ openFailure: message });
    return undefined;
  }
}
