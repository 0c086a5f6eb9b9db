// The project folder that the code area works on, and whether the user trusts it.
import { create } from "zustand";
import { ipcClient } from "@/lib/platform/ipc";
import { addToast } from "@/lib/base/toasts";

export interface Project {
  path: string;
  name: string;
  trusted: boolean;
}

interface ProjectState {
  project?: Project;
  trustDialogOpen: boolean;
}

export const useProject = create<ProjectState>(() => ({ trustDialogOpen: false }));

export const currentProject = () => useProject.getState().project;

/** Opens the folder in the back end and makes it the open project. An untrusted one asks for trust each time. */
export async function enterProject(path: string, displayName?: string): Promise<Project> {
  const info = await ipcClient.workspace.open(path);
  const project = { path: info.path, name: displayName?.trim() || info.name, trusted: info.is_trusted };
  useProject.setState({ project, trustDialogOpen: !project.trusted });
  return project;
}

export function closeProject(): void {
  useProject.setState({ project: undefined, trustDialogOpen: false });
}

export function closeTrustDialog(): void {
  useProject.setState({ trustDialogOpen: false });
}

function showTrust(path: string, trusted: boolean): void {
  const project = currentProject();
  if (project?.path === path) useProject.setState({ project: { ...project, trusted } });
}

/** Shows the decision at once, and takes it back when the back end could not store it. */
export async function setProjectTrust(trusted: boolean): Promise<void> {
  const project = currentProject();
  if (!project) return;
  closeTrustDialog();
  showTrust(project.path, trusted);
  try {
    await ipcClient.workspace.setTrust(project.path, trusted);
  } catch (error) {
    const info = await ipcClient.workspace.info().catch(() => undefined);
    showTrust(project.path, info?.path === project.path ? info.is_trusted : project.trusted);
    addToast({
      title: "Could not change the project's trust",
      description: (error as Error).message,
      type: "danger",
    });
  }
}

/** Calls `handler` whenever another folder, or none, becomes the open project. Returns what stops that. */
export function onProjectChange(handler: () => void): () => void {
  return useProject.subscribe(({ project }, before) => {
    if (project?.path !== before.project?.path) handler();
  });
}
