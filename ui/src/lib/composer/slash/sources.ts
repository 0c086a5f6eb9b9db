import { useCallback, useEffect, useState } from "react";
import { ipcClient } from "@/lib/platform/ipc";
import { settingsStore, useSettings } from "@/lib/settings";
import type { SlashSources } from "./commands";

export async function loadSlashSources(projectRoot: string | undefined): Promise<SlashSources> {
  const { disabled, importExternal } = settingsStore.get().instructions;
  const loaded = <Item extends { status: string }>(list: Promise<Item[]>) =>
    list.then(
      (items) => items.filter((item) => item.status === "loaded"),
      () => [],
    );
  const [skills, commands] = await Promise.all([
    loaded(ipcClient.skills.list(projectRoot, disabled, importExternal)),
    projectRoot ? loaded(ipcClient.commands.list(projectRoot, disabled)) : [],
  ]);
  return { skills, commands };
}

/**
 * Read again when the window regains focus, whenever `revision` changes, and on each call of the function answered
 * beside them: a skill or command file can come while the window keeps the focus.
 */
export function useSlashSources(projectRoot?: string, revision?: unknown): [SlashSources, () => void] {
  const instructions = useSettings((settings) => settings.instructions);
  const [sources, setSources] = useState<SlashSources>({ skills: [], commands: [] });
  const [reads, setReads] = useState(0);
  useEffect(() => {
    const showing = new AbortController();
    const load = () =>
      loadSlashSources(projectRoot).then((found) => showing.signal.aborted || setSources(found));
    void load();
    window.addEventListener("focus", load, { signal: showing.signal });
    return () => showing.abort();
  }, [projectRoot, instructions, revision, reads]);
  const readAgain = useCallback(() => setReads((count) => count + 1), []);
  return [sources, readAgain];
}
