import { create } from "zustand";
import { isSignedIn, serviceJson, servicePath } from "@/lib/platform/cloud";
import { toMilliseconds } from "@/lib/platform/cloud/stored-messages";
import { describeThrown } from "@/lib/platform/errors";

export interface ChatProjectFields {
  title: string;
  description: string;
  instructions: string;
}

export interface ChatProject extends ChatProjectFields {
  id: string;
  createdAt?: number;
  updatedAt?: number;
  chatCount: number;
  fileCount: number;
  canEdit: boolean;
  canDelete: boolean;
}

interface StoredProject {
  id: string;
  title: string;
  description?: string | null;
  instructions?: string | null;
  createdAt?: string;
  updatedAt?: string;
  chatCount?: number;
  fileCount?: number;
  _count?: { conversations?: number; files?: number };
  access?: { isOwner?: boolean; permissions?: string[] } | null;
}

function toProject({ access, _count, ...stored }: StoredProject): ChatProject {
  const may = (permission: string) =>
    !access || access.isOwner === true || Boolean(access.permissions?.includes(permission));
  return {
    id: stored.id,
    title: stored.title,
    description: stored.description ?? "",
    instructions: stored.instructions ?? "",
    createdAt: toMilliseconds(stored.createdAt),
    updatedAt: toMilliseconds(stored.updatedAt),
    chatCount: stored.chatCount ?? _count?.conversations ?? 0,
    fileCount: stored.fileCount ?? _count?.files ?? 0,
    canEdit: may("edit_project"),
    canDelete: may("delete_project"),
  };
}

export const useChatProjects = create<{ projects: ChatProject[]; loading: boolean; error?: string }>(() => ({
  projects: [],
  loading: false,
}));

/** Instructions typed on a project's page and not saved yet, by project id, so that leaving the page keeps them. */
export const useInstructionDrafts = create<Partial<Record<string, string>>>(() => ({}));

export function setInstructionDraft(id: string, draft: string | undefined): void {
  useInstructionDrafts.setState({ [id]: draft });
}

const { setState: set } = useChatProjects;
const others = (id: string) => useChatProjects.getState().projects.filter((project) => project.id !== id);

function replace(id: string, change: (project: ChatProject) => ChatProject): void {
  set(({ projects }) => ({
    projects: projects.map((project) => (project.id === id ? change(project) : project)),
  }));
}

export const chatProjects = {
  async refresh(): Promise<void> {
    if (!isSignedIn()) return set({ projects: [], loading: false, error: undefined });
    set({ loading: true });
    try {
      const projects = (await serviceJson<StoredProject[]>("/projects")).map(toProject);
      if (isSignedIn()) set({ projects, loading: false, error: undefined });
    } catch (error) {
      set({ loading: false, error: describeThrown(error, "Failed to load projects") });
    }
  },

  async create(body: Partial<ChatProjectFields>): Promise<ChatProject> {
    const project = toProject(await serviceJson("/projects", { method: "POST", body }));
    set({ projects: [project, ...others(project.id)] });
    return project;
  },

  async update(id: string, body: Partial<ChatProjectFields>): Promise<void> {
    const updated = toProject(await serviceJson(servicePath`/projects/${id}`, { method: "PATCH", body }));
    replace(id, ({ chatCount, fileCount }) => ({ ...updated, chatCount, fileCount }));
  },

  async remove(id: string): Promise<void> {
    await serviceJson(servicePath`/projects/${id}`, { method: "DELETE" });
    set({ projects: others(id) });
    setInstructionDraft(id, undefined);
  },

  adjustCounts(id: string, { chats = 0, files = 0 }: { chats?: number; files?: number }): void {
    replace(id, (project) => ({
      ...project,
      chatCount: Math.max(0, project.chatCount + chats),
      fileCount: Math.max(0, project.fileCount + files),
    }));
  },
};
