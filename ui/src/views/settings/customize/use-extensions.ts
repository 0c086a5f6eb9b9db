// The lists behind the Customize page, each kept in step with the back end.
import { useEffect } from "react";
import { describeThrown } from "@/lib/platform/errors";
import { type InstalledPlugin, ipcClient } from "@/lib/platform/ipc";
import { useProject } from "@/lib/platform/project/store";
import { useSettings } from "@/lib/settings";
import { useFocusCount } from "@/views/ui/use-loaded";
import { type Async, useAsync } from "../parts";

export const useProjectRoot = () => useProject(({ project }) => project?.path);
export const useProjectUsable = () => useProject(({ project }) => project?.trusted ?? false);
export const useProjectTitle = () =>
  useProject(({ project }) => (project?.name ? `Project · ${project.name}` : "Project"));

export function useInstructions() {
  const root = useProjectRoot();
  const { disabled, importExternal } = useSettings(({ instructions }) => instructions);
  const key = JSON.stringify([root, disabled, importExternal, useFocusCount()]);
  // A list that cannot be read shows as empty: the tabs then count nothing.
  return useAsync(async () => {
    const [rules, skills, commands] = await Promise.all([
      ipcClient.rules.list(root, disabled),
      ipcClient.skills.list(root, disabled, importExternal),
      ipcClient.commands.list(root, disabled).catch(() => []),
    ]).catch(() => [[], [], []]);
    return { rules, skills, commands };
  }, key);
}

/**
 * A list that could not be read is empty, with the reason beside it: never the list of an earlier read, which
 * may be another project's. Items put in place later still show.
 */
function useList<Item>(load: () => Promise<Item[]>, key: string, failureText: string): Async<Item[]> {
  const read = useAsync(async (): Promise<{ items: Item[]; error?: string }> => {
    try {
      return { items: await load() };
    } catch (thrown) {
      return { items: [], error: describeThrown(thrown, failureText) };
    }
  }, key);
  return {
    data: read.data?.items,
    error: read.data?.error,
    loading: read.loading,
    reload: read.reload,
    set: (change) => read.set((before) => ({ ...before, items: change(before?.items) ?? [] })),
  };
}

export function useHooks() {
  const root = useProjectRoot();
  const hooks = useList(
    () => ipcClient.hooks.list(root),
    `${root} ${useFocusCount()}`,
    "Could not read the hooks.",
  );
  useEffect(() => ipcClient.hooks.onChanged(hooks.reload), [hooks.reload]);
  return hooks;
}

export function useMcpServers() {
  const root = useProjectRoot();
  const servers = useList(() => ipcClient.mcp.list(root), `${root}`, "Could not read the MCP servers.");
  useEffect(() => ipcClient.mcp.onChanged(servers.reload), [servers.reload]);
  return servers;
}

/** The plugins added to every project or to the open one; the back end lists those of other projects too. */
export function usePlugins() {
  const root = useProjectRoot();
  return useAsync(async () => {
    const [installed, org] = await Promise.all([
      ipcClient.marketplace.installed().catch(() => []),
      ipcClient.orgPlugins.list().then(
        ({ plugins }) => plugins,
        () => [],
      ),
    ]);
    const isHere = ({ scope, projectRoot }: InstalledPlugin) => scope === "user" || projectRoot === root;
    return { installed: installed.filter(isHere), org };
  }, root);
}

export type Plugins = NonNullable<ReturnType<typeof usePlugins>["data"]>;
