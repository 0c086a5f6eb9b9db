import type { ArchivePage } from "./types";

/** What the session store needs of the place where conversations outlive the page. */
export interface HistoryStorage {
  /** Whether old turns are paged out. Without paging a transcript keeps only its newest turns. */
  isPaging(): boolean;
  /** Brings a stored conversation into memory, unless it is there already. */
  loadConversation(conversationId: string): Promise<void>;
  readPage(conversationId: string, index: number): Promise<ArchivePage | undefined>;
  /** Folds pages back into the transcript, from the one that holds the turn, or all. False when one is unreadable. */
  restoreArchive(conversationId: string, turnId?: string): Promise<boolean>;
  /** Keeps a conversation from being paged out until the returned function is called. */
  holdArchive(conversationId: string): () => void;
  /** The conversation was cleared: remove what is stored of it, loaded or not. */
  forget(conversationId: string): void;
  /** The whole store was reset. */
  clear(): void;
}

const MEMORY_ONLY: HistoryStorage = {
  isPaging: () => false,
  loadConversation: async () => {},
  readPage: async () => undefined,
  restoreArchive: async () => true,
  holdArchive: () => () => {},
  forget: () => {},
  clear: () => {},
};

let storage = MEMORY_ONLY;

export const historyStorage = () => storage;

/** Without an argument, conversations live in memory only. */
export function setHistoryStorage(next: HistoryStorage = MEMORY_ONLY): void {
  storage = next;
}
