import { useCallback, useEffect, useState } from "react";
import { type ChatSummary, serviceJson, servicePath } from "@/lib/platform/cloud";
import { deleteConversation, renameConversation } from "./list";
import { loadProjectPageChats, useProjectChats } from "./project-chats";
import { chatProjects } from "./projects";

const FILE_REFRESH_MS = 2500;

export interface ChatProjectFile {
  id: string;
  name: string;
  size: number;
  /** "ready", "failed" or "processing". */
  status: string;
  extractionError?: string | null;
}

const NOT_LISTED: ChatSummary[] = [];

const filesPath = (projectId: string) => servicePath`/projects/${projectId}/files`;

/**
 * One project's chats and files. Give the view that uses this the project's id as its key. Its chats are those
 * of the project chats' store, so that a chat started, renamed or deleted anywhere shows here at once.
 */
export function useProjectPage(projectId: string) {
  const chats = useProjectChats(({ pages }) => pages[projectId]) ?? NOT_LISTED;
  const [files, setFiles] = useState<ChatProjectFile[]>([]);
  const [status, setStatus] = useState<{ loading: boolean; error?: string }>({ loading: true });

  const refresh = useCallback(async () => {
    setStatus({ loading: true });
    try {
      const [, listed] = await Promise.all([
        loadProjectPageChats(projectId),
        serviceJson<ChatProjectFile[]>(filesPath(projectId)),
      ]);
      setFiles(listed);
      setStatus({ loading: false });
    } catch {
      setStatus({ loading: false, error: "Failed to load this project" });
    }
  }, [projectId]);

  useEffect(() => void refresh(), [refresh]);

  const isProcessing = files.some((file) => file.status === "processing");
  useEffect(() => {
    if (!isProcessing) return;
    const timer = setInterval(
      () => serviceJson<ChatProjectFile[]>(filesPath(projectId)).then(setFiles, () => {}),
      FILE_REFRESH_MS,
    );
    return () => clearInterval(timer);
  }, [isProcessing, projectId]);

  return {
    ...status,
    chats,
    files,
    refresh,

    async upload(file: File): Promise<void> {
      const body = new FormData();
      body.append("file", file);
      const stored = await serviceJson<ChatProjectFile>(filesPath(projectId), { method: "POST", body });
      setFiles((current) => [stored, ...current.filter((other) => other.id !== stored.id)]);
      chatProjects.adjustCounts(projectId, { files: 1 });
    },

    async removeFile(fileId: string): Promise<void> {
      await serviceJson(servicePath`/projects/${projectId}/files/${fileId}`, { method: "DELETE" });
      setFiles((current) => current.filter((file) => file.id !== fileId));
      chatProjects.adjustCounts(projectId, { files: -1 });
    },

    renameChat: renameConversation,
    deleteChat: deleteConversation,
  };
}
