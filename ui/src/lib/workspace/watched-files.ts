// The files that the editors show, which the back end watches for changes made by any program.
import { ipcClient, listen } from "@/lib/platform/ipc";

/** How many views watch each file, by its project path. */
const watchers = new Map<string, number>();

function sendWatched(): void {
  ipcClient.workspace.watchFiles([...watchers.keys()]).catch(() => undefined);
}

/** Calls `changed` whenever the file, by its project path, changes on disk, until the answer is called. */
export function watchFile(path: string, changed: () => void): () => void {
  const stopListening = listen("workspace://file-changed", (event) => event.path === path && changed());
  const count = watchers.get(path) ?? 0;
  watchers.set(path, count + 1);
  if (count === 0) sendWatched();
  return () => {
    stopListening();
    const left = (watchers.get(path) ?? 1) - 1;
    if (left > 0) return void watchers.set(path, left);
    watchers.delete(path);
    sendWatched();
  };
}
