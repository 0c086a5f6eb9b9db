import { useState } from "react";
import { installedSummary, pluginKey } from "@/lib/settings/customize/plugins";
import { type InstalledPlugin, ipcClient, type MarketplaceSourceView } from "@/lib/platform/ipc";
import { addToast } from "@/lib/base/toasts";
import { Badge, Button, IconButton } from "@/views/ui";
import { attempt, confirmDanger, Mark, Row, Section } from "../../parts";
import { removePlugin } from "./remove-plugin";

const KIND_LABELS = { github: "GitHub", created: "Created here", disk: "Folder" };

interface ManageSourcesProps {
  sources: MarketplaceSourceView[];
  installed: InstalledPlugin[];
  onChanged(): void;
}

export function ManageSources({ sources, installed, onChanged }: ManageSourcesProps) {
  const [refreshingId, setRefreshingId] = useState<string>();

  async function refresh({ id, name }: MarketplaceSourceView): Promise<void> {
    setRefreshingId(id);
    await ipcClient.marketplace.refresh(id).finally(() => setRefreshingId(undefined));
    addToast({ type: "success", title: "Refreshed", description: name });
    onChanged();
  }

  async function remove({ id, name, kind }: MarketplaceSourceView): Promise<void> {
    const body = kind === "github" ? "Its downloaded copy is deleted." : "The folder itself is not deleted.";
    if (await confirmDanger(`Remove the marketplace "${name}"?`, body, "Remove"))
      await ipcClient.marketplace.remove(id).then(onChanged);
  }

  return (
    <>
      <Section title="Marketplaces" count={sources.length + 1}>
        <Row
          leading={<Mark icon="box" />}
          label="Zuvo Marketplace"
          chips={<Badge>Built in</Badge>}
          summary="Plugins published by Zuvo."
        />
        {sources.map((source) => (
          <Row
            key={source.id}
            leading={<Mark icon={source.kind === "github" ? "link" : "folder"} />}
            label={source.name}
            summary={source.error ?? source.location}
            chips={
              <>
                <Badge>{KIND_LABELS[source.kind]}</Badge>
                {source.error ? (
                  <Badge tone="warning">Unavailable</Badge>
                ) : (
                  <Badge>{source.pluginCount} plugins</Badge>
                )}
              </>
            }
          >
            {source.kind === "github" && (
              <Button
                size="sm"
                disabled={refreshingId !== undefined}
                onClick={() => attempt("Could not refresh it", () => refresh(source))}
              >
                {refreshingId === source.id ? "Refreshing…" : "Refresh"}
              </Button>
            )}
            <IconButton
              icon="trash"
              danger
              label={`Remove ${source.name}`}
              onClick={() => attempt("Could not remove it", () => remove(source))}
            />
          </Row>
        ))}
      </Section>
      <Section title="Added plugins" count={installed.length}>
        {installed.length === 0 && <p className="st-muted st-padded">Nothing added yet.</p>}
        {installed.map((plugin) => (
          <Row
            key={pluginKey(plugin) + plugin.projectRoot}
            leading={<Mark name={plugin.name} />}
            label={plugin.name}
            chips={<Badge>{plugin.scope === "project" ? "This project" : "All projects"}</Badge>}
            summary={installedSummary(plugin) + (plugin.version ? ` · v${plugin.version}` : "")}
          >
            <IconButton
              icon="trash"
              danger
              label={`Remove ${plugin.name}`}
              onClick={() => removePlugin(plugin, onChanged)}
            />
          </Row>
        ))}
      </Section>
    </>
  );
}
