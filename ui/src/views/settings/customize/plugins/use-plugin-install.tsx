import { useEffect, useState } from "react";
import {
  type BrowsePlugin,
  hooksToReview,
  installResultText,
  loadDetail,
  pluginKey,
  type ReviewItem,
  serversToReview,
} from "@/lib/settings/customize/plugins";
import {
  type InstalledPlugin,
  type InstructionScope,
  ipcClient,
  type PluginDetail,
} from "@/lib/platform/ipc";
import { addToast } from "@/lib/base/toasts";
import { Notice } from "@/views/ui";
import { attempt, FormDialog, Row, Section } from "../../parts";
import { useProjectRoot } from "../use-extensions";

interface Addition {
  plugin: BrowsePlugin;
  scope: InstructionScope;
  detail: PluginDetail;
}

function reviewList(title: string, items: ReviewItem[]) {
  return (
    items.length > 0 && (
      <Section title={title} count={items.length}>
        {items.map((item, index) => (
          <Row
            key={index}
            label={item.title}
            summary={item.notes.map((note) => (
              <div key={note}>{note}</div>
            ))}
            below={<div className="st-code">{item.run}</div>}
          />
        ))}
      </Section>
    )
  );
}

/**
 * Adds plugins. One that would run anything on this computer is first shown in `reviewSheet`. `installed` is the
 * list of added plugins that `onInstalled` reads again.
 */
export function usePluginInstall(installed: InstalledPlugin[], onInstalled: () => void) {
  const root = useProjectRoot();
  // Each add marks its own plugin until it ends. With a single mark, adding a second plugin would offer "Add"
  // again on the first while it is still being added.
  const [busyKeys, setBusyKeys] = useState<ReadonlySet<string>>(new Set());
  // Added, but not yet in the list, which is read again after every install: until it is, "Add" would show.
  const [unlistedKeys, setUnlistedKeys] = useState<ReadonlySet<string>>(new Set());
  const [review, setReview] = useState<Addition>();

  useEffect(() => setUnlistedKeys((before) => (before.size > 0 ? new Set() : before)), [installed]);

  async function install({ plugin, scope, detail }: Addition, trustConfirmed: boolean): Promise<void> {
    const report = await ipcClient.marketplace.install(
      plugin.marketplace,
      detail,
      scope,
      root,
      trustConfirmed,
    );
    addToast({ type: "success", title: plugin.name, description: installResultText(report) });
    onInstalled();
    setUnlistedKeys((before) => new Set(before).add(pluginKey(plugin)));
  }

  async function add(plugin: BrowsePlugin, scope: InstructionScope): Promise<void> {
    const key = pluginKey(plugin);
    setBusyKeys((before) => new Set(before).add(key));
    await attempt(`Could not add ${plugin.name}`, async () => {
      const detail = await loadDetail(plugin);
      if (serversToReview(detail).length + hooksToReview(detail).length > 0)
        setReview({ plugin, scope, detail });
      else await install({ plugin, scope, detail }, false);
    });
    setBusyKeys((before) => new Set([...before].filter((busy) => busy !== key)));
  }

  const reviewSheet = review && (
    <FormDialog
      title={`Review what ${review.plugin.name} runs`}
      label={`Review ${review.plugin.name}`}
      size="lg"
      submitLabel="Add switched off"
      busyLabel="Adding…"
      onSubmit={() => attempt(`Could not add ${review.plugin.name}`, () => install(review, true))}
      onClose={() => setReview(undefined)}
    >
      <Notice tone="warning">
        These run on your computer with your user's access, outside Zuvo's sandbox. Adding the plugin switches
        them all off. Nothing starts until you trust each MCP server and approve each hook file in Settings.
      </Notice>
      {reviewList("MCP servers", serversToReview(review.detail))}
      {reviewList("Hooks", hooksToReview(review.detail))}
    </FormDialog>
  );
  return {
    add,
    isBusy: (plugin: BrowsePlugin) => [busyKeys, unlistedKeys].some((keys) => keys.has(pluginKey(plugin))),
    reviewSheet,
  };
}
