/** The list of each project's conversations. Their transcripts are the session store's. */
import { create } from "zustand";
import { asList, asRecord, asText, isRecord } from "@/lib/base/json";
import { readStoredJson, writeStoredJson } from "@/lib/base/storage";
import { isPlaceholderTitle, NEW_CONVERSATION_TITLE, titleFromMessage } from "./titles";

const LISTS_KEY = "zuvo_code_conversations_v1";
const LAST_ACTIVE_KEY = "zuvo_code_last_active_v1";

export interface CodeConversation {
  id: string;
  title: string;
  workspacePath: string;
  updatedAt: number;
  kind?: "background";
  pinned?: boolean;
  archived?: boolean;
  unread?: boolean;
  /** For a background agent: the conversation whose run started it. */
  parentConversationId?: string;
}

function isEntry(value: unknown): value is CodeConversation {
  return (
    isRecord(value) &&
    typeof value.id === "string" &&
    typeof value.title === "string" &&
    typeof value.updatedAt === "number"
  );
}

function readLists(): Record<string, CodeConversation[]> {
  const stored = Object.entries(asRecord(readStoredJson(LISTS_KEY)));
  return Object.fromEntries(stored.map(([folder, entries]) => [folder, asList(entries).filter(isEntry)]));
}

/** Every entry, by project folder. */
export const useCodeConversations = create(readLists);

const entriesOf = (folder: string) => useCodeConversations.getState()[folder] ?? [];
const find = (folder: string, id: string | undefined) => entriesOf(folder).find((entry) => entry.id === id);

function store(folder: string, entries: CodeConversation[]): void {
  useCodeConversations.setState({ [folder]: entries });
  writeStoredJson(LISTS_KEY, useCodeConversations.getState());
}

function patch(folder: string, id: string, fields: Partial<CodeConversation>): void {
  if (find(folder, id))
    store(
      folder,
      entriesOf(folder).map((entry) => (entry.id === id ? { ...entry, ...fields } : entry)),
    );
}

/** The entries that a sidebar lists, pinned ones first and then the newest. */
export function listed(entries: CodeConversation[] = [], shelf: "active" | "archived"): CodeConversation[] {
  return entries
    .filter((entry) => entry.kind !== "background" && Boolean(entry.archived) === (shelf === "archived"))
    .sort((a, b) => Number(b.pinned ?? false) - Number(a.pinned ?? false) || b.updatedAt - a.updatedAt);
}

function add(folder: string, fields: Partial<CodeConversation>): CodeConversation {
  const { id = crypto.randomUUID(), title = NEW_CONVERSATION_TITLE } = fields;
  const entry = { ...fields, id, title, workspacePath: folder, updatedAt: Date.now() };
  store(folder, [entry, ...entriesOf(folder).filter((other) => other.id !== id)]);
  return entry;
}

function findAnywhere(id: string): CodeConversation | undefined {
  return Object.values(useCodeConversations.getState())
    .flat()
    .find((entry) => entry.id === id);
}

const list = (folder: string) => listed(entriesOf(folder), "active");

export const codeConversations = {
  find,
  findAnywhere,
  list,
  listArchived: (folder: string) => listed(entriesOf(folder), "archived"),
  hasAny: (folder: string) => entriesOf(folder).some((entry) => entry.kind !== "background"),
  isBackground: (id: string) => findAnywhere(id)?.kind === "background",
  firstOrNew: (folder: string) => list(folder)[0] ?? add(folder, {}),
  create: (folder: string, title?: string, id?: string) => add(folder, { title, id }),
  createBackground: (folder: string, title: string, id: string, parentConversationId?: string) =>
    add(folder, { title, id, kind: "background", parentConversationId }),
  setPinned: (folder: string, id: string, pinned: boolean) => patch(folder, id, { pinned }),
  setUnread: (folder: string, id: string, unread: boolean) => patch(folder, id, { unread }),
  setArchived: (folder: string, id: string, archived: boolean) =>
    patch(folder, id, archived ? { archived, pinned: false } : { archived }),

  setBackgroundParent(folder: string, id: string, parentConversationId: string): void {
    const entry = find(folder, id);
    if (entry?.kind === "background" && !entry.parentConversationId)
      patch(folder, id, { parentConversationId });
  },

  rename(folder: string, id: string, title: string): void {
    if (title.trim()) patch(folder, id, { title: title.trim() });
  },

  fork(folder: string, id: string): CodeConversation | undefined {
    const original = find(folder, id);
    return original && add(folder, { title: `${original.title} (fork)` });
  },

  remove(folder: string, id: string): boolean {
    if (!find(folder, id)) return false;
    store(
      folder,
      entriesOf(folder).filter((entry) => entry.id !== id),
    );
    return true;
  },

  touch(folder: string, id: string, title?: string): void {
    patch(folder, id, { updatedAt: Date.now(), ...(title?.trim() && { title: title.trim() }) });
  },

  /** A message was sent: moves the conversation up, and names it after the message when it has no name yet. */
  forMessage(folder: string, id: string, text: string): void {
    const entry = find(folder, id);
    if (!entry) add(folder, { id, title: titleFromMessage(text) });
    else
      patch(folder, id, {
        updatedAt: Date.now(),
        title: isPlaceholderTitle(entry.title) ? titleFromMessage(text) : entry.title,
      });
  },

  rememberLast(folder: string, id: string): void {
    const entry = find(folder, id);
    if (!entry || entry.kind === "background") return;
    writeStoredJson(LAST_ACTIVE_KEY, { ...asRecord(readStoredJson(LAST_ACTIVE_KEY)), [folder]: id });
  },

  last: (folder: string) => find(folder, asText(asRecord(readStoredJson(LAST_ACTIVE_KEY))[folder])),
};
