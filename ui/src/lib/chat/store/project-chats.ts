/** The chats kept in chat projects, which the chat list leaves out: the global search looks through them too. */
import { create } from "zustand";
import { type ChatSummary, isSignedIn, listProjectChats } from "@/lib/platform/cloud";
import { useChatProjects } from "./projects";

export const useProjectChats = create<{ chats: ChatSummary[] }>(() => ({ chats: [] }));

async function chatsOf(projectId: string): Promise<ChatSummary[]> {
  const chats: ChatSummary[] = [];
  let cursor: string | undefined;
  do {
    const page = await listProjectChats(projectId, cursor);
    chats.push(...page.items);
    cursor = page.nextCursor;
  } while (cursor);
  return chats;
}

/** A project whose chats cannot be read adds none. */
export async function refreshProjectChats(): Promise<void> {
  if (!isSignedIn()) return useProjectChats.setState({ chats: [] });
  const { projects } = useChatProjects.getState();
  const lists = await Promise.all(projects.map(({ id }) => chatsOf(id).catch(() => [])));
  useProjectChats.setState({ chats: lists.flat() });
}
