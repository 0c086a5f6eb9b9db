// Keeps looked-up pictures across sessions. A cache that fails behaves like an empty one.
import type { FigureImage } from "../model";

const DATABASE = "zuvo-document-images";
const STORE = "figures";
const MAX_ENTRIES = 80;

type Entry = FigureImage & { key: string; at: number };

function outcome<T>(request: IDBRequest<T>): Promise<T> {
  return new Promise((resolve, reject) => {
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => reject(request.error ?? new Error("IndexedDB failed."));
  });
}

async function withStore<T>(
  mode: IDBTransactionMode,
  work: (store: IDBObjectStore) => Promise<T>,
): Promise<T> {
  if (typeof indexedDB === "undefined") throw new Error("IndexedDB is not available.");
  const opening = indexedDB.open(DATABASE, 1);
  opening.onupgradeneeded = () => opening.result.createObjectStore(STORE, { keyPath: "key" });
  const database = await outcome(opening);
  try {
    return await work(database.transaction(STORE, mode).objectStore(STORE));
  } finally {
    database.close();
  }
}

export async function readCachedPicture(key: string): Promise<FigureImage | undefined> {
  return withStore("readonly", (store) => outcome<Entry | undefined>(store.get(key))).catch(() => undefined);
}

export async function cachePicture(key: string, picture: FigureImage): Promise<void> {
  await withStore("readwrite", async (store) => {
    await outcome(store.put({ ...picture, key, at: Date.now() } satisfies Entry));
    if ((await outcome(store.count())) <= MAX_ENTRIES) return;
    const newestFirst = (await outcome<Entry[]>(store.getAll())).sort((a, b) => b.at - a.at);
    await Promise.all(newestFirst.slice(MAX_ENTRIES).map((entry) => outcome(store.delete(entry.key))));
  }).catch(() => undefined);
}
