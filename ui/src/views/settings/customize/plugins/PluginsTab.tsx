import { matchesQuery } from "@/lib/settings/customize/instructions";
import { installedSummary, pluginKey, sourceName } from "@/lib/settings/customize/plugins";
import { Badge, Button, EmptyState, IconButton } from "@/views/ui";
import { Mark, Row, Section, ShowMore } from "../../parts";
import { type Plugins, useProjectTitle } from "../use-extensions";
import { OrgBadges } from "./OrgBadges";
import { removePlugin } from "./remove-plugin";
import { type OnReview, ReviewBanner } from "./ReviewBanner";

interface PluginsTabProps {
  plugins: Plugins;
  query: string;
  onBrowse(): void;
  onChanged(): void;
  onReview: OnReview;
}

export function PluginsTab({
  plugins: { installed, org },
  query,
  onBrowse,
  onChanged,
  onReview,
}: PluginsTabProps) {
  const titles = { user: "All projects", project: useProjectTitle() };
  const shown = installed.filter(({ name, slug, marketplace }) =>
    matchesQuery(query, [name, slug, marketplace]),
  );
  return (
    <>
      <ReviewBanner plugins={org} origin="your organization's plugins" onReview={onReview} />
      {org.length > 0 && (
        <Section title="Your organization" count={org.length}>
          {org.map((plugin) => (
            <Row
              key={plugin.id}
              leading={<Mark name={plugin.summary.name} />}
              label={plugin.summary.name}
              summary={plugin.summary.description}
              chips={
                <>
                  <OrgBadges org={plugin} />
                  {plugin.installed ? <Badge tone="success">Added</Badge> : <Badge>Not added</Badge>}
                  {plugin.updateAvailable && <Badge tone="info">Update available</Badge>}
                </>
              }
            />
          ))}
        </Section>
      )}
      {installed.length === 0 && (
        <EmptyState
          icon="box"
          title="Extend Zuvo with Plugins"
          action={<Button onClick={onBrowse}>Browse Marketplace</Button>}
        >
          Plugins bundle skills, rules, commands, hooks and MCP servers into one package. Browse the
          marketplace to add some.
        </EmptyState>
      )}
      {installed.length > 0 && shown.length === 0 && <EmptyState icon="search">No plugins match.</EmptyState>}
      {(["user", "project"] as const).map((scope) => {
        const group = shown.filter((plugin) => plugin.scope === scope);
        return (
          group.length > 0 && (
            <Section key={scope} title={titles[scope]} count={group.length}>
              <ShowMore>
                {group.map((plugin) => (
                  <Row
                    key={pluginKey(plugin) + plugin.projectRoot}
                    leading={<Mark name={plugin.name} />}
                    label={plugin.name}
                    summary={`${installedSummary(plugin)} · from ${sourceName(plugin.marketplace)}`}
                    chips={
                      <>
                        {plugin.version && <Badge>v{plugin.version}</Badge>}
                        {plugin.managed && <Badge tone="warning">Required</Badge>}
                      </>
                    }
                  >
                    <IconButton
                      icon="trash"
                      danger
                      label={`Remove ${plugin.name}`}
                      onClick={() => removePlugin(plugin, onChanged)}
                    />
                  </Row>
                ))}
              </ShowMore>
            </Section>
          )
        );
      })}
    </>
  );
}
