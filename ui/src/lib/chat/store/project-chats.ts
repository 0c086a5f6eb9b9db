/**
 * The chats kept in chat projects, which the chat list leaves out: each project page lists its own, and the
 * global search looks through all of them. Starting, renaming and deleting a chat change them at once.
 */
import { create } from "zustand";
import { type ChatSummary, isSignedIn, listProjectChats } from "@/lib/platform/cloud";
import { useChatProjects } from "./projects";

interface ProjectChatsState {
  /** Every project's chats, for the global search. */
  chats: ChatSummary[];
  /** What each project's page lists, by project id, once the page has loaded it. */
  pages: Partial<Record<string, ChatSummary[]>>;
}

const NONE: ProjectChatsState = { chats: [], pages: {} };

export const useProjectChats = create<ProjectChatsState>(() => NONE);

const { getState: get, setState: set } = useProjectChats;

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

export const forgetProjectChats = () => set(NONE);

/** A project whose chats cannot be read adds none. */
export async function refreshProjectChats(): Promise<void> {
  if (!isSignedIn()) return forgetProjectChats();
  const { projects } = useChatProjects.getState();
  const lists = await Promise.all(projects.map(({ id }) => chatsOf(id).catch(() => [])));
  set({ chats: lists.flat() });
}

/** Reads the chats that a project's page lists; a failure leaves the list as it was and is passed on. */
export async function loadProjectPageChats(projectId: string): Promise<void> {
  const { items } = await listProjectChats(projectId);
  const chats = items.map((chat) => ({ ...chat, projectId }));
  set(({ pages }) => ({ pages: { ...pages, [projectId]: chats } }));
}

/** Reads a page's list again after a change that the service refused, when the page has been shown. */
export function reloadProjectPageChats(projectId: string): Promise<void> {
  if (!get().pages[projectId]) return Promise.resolve();
  return loadProjectPageChats(projectId).catch(() => {});
}

export function addProjectChat(chat: ChatSummary): void {
  const { projectId } = chat;
  if (!projectId) return;
  const first = (chats: ChatSummary[]) => [chat, ...chats.filter(({ id }) => id !== chat.id)];
  set(({ chats, pages }) => {
    const listed = pages[projectId];
    return { chats: first(chats), pages: listed ? { ...pages, [projectId]: first(listed) } : pages };
  });
}

/** Applies a change to every list of project chats. */
export function changeProjectChats(change: (chats: ChatSummary[]) => ChatSummary[]): void {
  set(({ chats, pages }) => ({
    chats: change(chats),
    pages: Object.fromEntries(Object.entries(pages).map(([id, listed]) => [id, listed && change(listed)])),
  }));
}

export function findProjectChat(id: string): ChatSummary | undefined {
  const { chats, pages } = get();
  return [chats, ...Object.values(pages)].flatMap((listed) => listed ?? []).find((chat) => chat.id === id);
}
