import type { ArchivePage } from "@/lib/session";
import type { ConversationSlice } from "./slices";

const NAME = "zuvo_sessions";
const VERSION = 2;
const RECORDS = "conversations";
const PAGES = "pages";

export interface ConversationRecord {
  id: string;
  savedAt: number;
  data: ConversationSlice;
}

function createStores(database: IDBDatabase): void {
  if (!database.objectStoreNames.contains(RECORDS)) {
    database.createObjectStore(RECORDS, { keyPath: "id" }).createIndex("savedAt", "savedAt");
  }
  if (!database.objectStoreNames.contains(PAGES)) {
    database.createObjectStore(PAGES, { keyPath: ["conversationId", "index"] });
  }
}

function answerOf<Answer>(request: IDBRequest<Answer>, failure = "IndexedDB read failed"): Promise<Answer> {
  return new Promise((resolve, reject) => {
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => reject(new Error(failure, { cause: request.error }));
  });
}

/** The web view's database of conversations: a record for each, and the pages of its older turns. */
export class HistoryDatabase {
  readonly available = typeof indexedDB !== "undefined";
  private connection: Promise<IDBDatabase> | undefined;

  put(records: ConversationRecord[], pages: ArchivePage[]): Promise<void> {
    return this.write((recordStore, pageStore) => {
      for (const record of records) recordStore.put(record);
      for (const page of pages) pageStore.put(page);
    });
  }

  remove(ids: string[]): Promise<void> {
    return this.write((recordStore, pageStore) => {
      for (const id of ids) {
        recordStore.delete(id);
        pageStore.delete(IDBKeyRange.bound([id, 0], [id, Number.MAX_SAFE_INTEGER]));
      }
    });
  }

  clear(): Promise<void> {
    return this.write((...stores) => stores.forEach((store) => store.clear()));
  }

  async get(id: string): Promise<ConversationRecord | undefined> {
    return answerOf((await this.reading(RECORDS)).get(id));
  }

  async getPage(conversationId: string, index: number): Promise<ArchivePage | undefined> {
    return answerOf((await this.reading(PAGES)).get([conversationId, index]));
  }

  /** The ids of the conversations saved last, newest first. */
  async recentIds(count: number): Promise<string[]> {
    const oldestFirst = await answerOf((await this.reading(RECORDS)).index("savedAt").getAllKeys());
    return oldestFirst.slice(-count).reverse().map(String);
  }

  /** Every call shares one connection. A failure to open it is forgotten, so that the next call tries again. */
  private async open(): Promise<IDBDatabase> {
    try {
      this.connection ??= answerOf(this.requestOpening(), "IndexedDB could not be opened");
      return await this.connection;
    } catch (error) {
      this.connection = undefined;
      throw error;
    }
  }

  private requestOpening(): IDBOpenDBRequest {
    const request = indexedDB.open(NAME, VERSION);
    request.onupgradeneeded = () => createStores(request.result);
    return request;
  }

  private async reading(store: string): Promise<IDBObjectStore> {
    return (await this.open()).transaction(store).objectStore(store);
  }

  private async write(change: (records: IDBObjectStore, pages: IDBObjectStore) => void): Promise<void> {
    const transaction = (await this.open()).transaction([RECORDS, PAGES], "readwrite");
    await new Promise((resolve, reject) => {
      transaction.oncomplete = resolve;
      transaction.onerror = () => reject(new Error("IndexedDB write failed"));
      transaction.onabort = () => reject(new Error("IndexedDB write aborted"));
      change(transaction.objectStore(RECORDS), transaction.objectStore(PAGES));
    });
  }
}
