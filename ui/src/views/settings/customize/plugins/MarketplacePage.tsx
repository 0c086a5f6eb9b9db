import { useState } from "react";
import { matchesQuery } from "@/lib/settings/customize/instructions";
import {
  type BrowsePlugin,
  groupByCategory,
  loadSources,
  loadZuvoPlugins,
  orgBrowsePlugin,
  pluginKey,
  sourceName,
} from "@/lib/settings/customize/plugins";
import { Button, EmptyState, Icon, Input, LoadingState, Notice } from "@/views/ui";
import { Choices, Section, ShowMore, useAsync } from "../../parts";
import type { Plugins } from "../use-extensions";
import { AddMarketplace } from "./AddMarketplace";
import { ManageSources } from "./ManageSources";
import { PluginCard } from "./PluginCard";
import { PluginDetailView } from "./PluginDetailView";
import type { OnReview } from "./ReviewBanner";
import { usePluginInstall } from "./use-plugin-install";

const ALL = "";

interface MarketplacePageProps {
  plugins: Plugins;
  onBack(): void;
  onChanged(): void;
  onReview: OnReview;
}

function Breadcrumb({ parent, name, onBack }: { parent: string; name: string; onBack(): void }) {
  return (
    <nav className="st-line" aria-label="Breadcrumb">
      <Button variant="ghost" onClick={onBack}>
        {parent}
      </Button>
      <Icon name="chev-r" />
      <span className="st-row-label">{name}</span>
    </nav>
  );
}

const searchedFields = ({ name, slug, description, category, author, skills }: BrowsePlugin) => [
  name,
  slug,
  description,
  category,
  author,
  ...skills.map((skill) => skill.name),
];

export function MarketplacePage({
  plugins: { installed, org },
  onBack,
  onChanged,
  onReview,
}: MarketplacePageProps) {
  const zuvo = useAsync(loadZuvoPlugins, undefined, "Could not load the Zuvo Marketplace.");
  const own = useAsync(loadSources);
  const [chosenTab, setTab] = useState(ALL);
  const [query, setQuery] = useState("");
  const [managing, setManaging] = useState(false);
  const [openKey, setOpenKey] = useState<string>();
  const { add, isBusy, reviewSheet } = usePluginInstall(installed, reload);

  function reload(): void {
    zuvo.reload();
    own.reload();
    onChanged();
  }

  function showSource(id: string): void {
    setTab(id);
    setManaging(false);
  }

  // Lists that could not be loaded again are not shown as if they were current.
  const ownLists = own.error ? undefined : own.data;
  const sources = ownLists?.sources ?? [];
  const builtIn = (org.length > 0 ? ["org", "zuvo"] : ["zuvo"]).map((id) => ({ id, name: sourceName(id) }));
  const tabs = [{ id: ALL, name: "All" }, ...builtIn, ...sources].map(({ id, name }) => ({
    value: id,
    label: name,
  }));
  const tab = tabs.some(({ value }) => value === chosenTab) ? chosenTab : ALL;
  const showsZuvo = tab === ALL || tab === "zuvo";
  const zuvoPlugins = zuvo.error ? [] : (zuvo.data ?? []);
  const all = [...org.map(orgBrowsePlugin), ...zuvoPlugins, ...(ownLists?.plugins ?? [])];
  const installsOf = (plugin: BrowsePlugin) =>
    installed.filter((install) => pluginKey(install) === pluginKey(plugin));
  const open = all.find((plugin) => pluginKey(plugin) === openKey);

  function browseList() {
    const shown = all.filter(
      (plugin) => [ALL, plugin.marketplace].includes(tab) && matchesQuery(query, searchedFields(plugin)),
    );
    if (shown.length > 0) {
      return groupByCategory(shown).map(([title, group]) => (
        <Section key={title} title={title} count={group.length} layout="plain">
          <div className="st-grid">
            <ShowMore limit={4}>
              {group.map((plugin) => (
                <PluginCard
                  key={pluginKey(plugin)}
                  plugin={plugin}
                  installed={installsOf(plugin).length > 0}
                  busy={isBusy(plugin)}
                  onOpen={() => setOpenKey(pluginKey(plugin))}
                  onAdd={() => add(plugin, "user")}
                />
              ))}
            </ShowMore>
          </div>
        </Section>
      ));
    }
    if (showsZuvo && zuvo.loading) return <LoadingState />;
    if (query.trim())
      return (
        <EmptyState icon="search" title="No plugins match">
          Try a different search.
        </EmptyState>
      );
    return (
      <EmptyState icon="box" title="No plugins here yet">
        {showsZuvo
          ? "Plugins you can add to Zuvo will appear here."
          : "This marketplace has no plugins Zuvo can read yet."}
      </EmptyState>
    );
  }

  if (open) {
    return (
      <>
        <Breadcrumb parent="Marketplace" name={open.name} onBack={() => setOpenKey(undefined)} />
        <PluginDetailView
          plugin={open}
          installs={installsOf(open)}
          busy={isBusy(open)}
          onAdd={(scope) => add(open, scope)}
          onChanged={reload}
          onReview={onReview}
        />
        {reviewSheet}
      </>
    );
  }
  return (
    <>
      <div className="st-stack">
        <div className="st-line st-toolbar">
          <Breadcrumb parent="Customize" name="Marketplace" onBack={onBack} />
          <div>
            <Input
              icon="search"
              aria-label="Search plugins…"
              placeholder="Search plugins…"
              value={query}
              onChange={(event) => setQuery(event.target.value)}
            />
          </div>
          <Button onClick={() => setManaging(!managing)}>{managing ? "Done" : "Manage"}</Button>
        </div>
        <div className="st-line st-toolbar">
          <Choices label="Source" value={tab} options={tabs} onChange={showSource} />
          <AddMarketplace
            onAdded={(id) => {
              showSource(id);
              reload();
            }}
          />
        </div>
      </div>
      {!managing && showsZuvo && zuvo.error && (
        <Notice
          tone="warning"
          title="The Zuvo Marketplace could not be loaded"
          action={
            <Button size="sm" onClick={reload}>
              Try again
            </Button>
          }
        >
          {zuvo.error}
        </Notice>
      )}
      {managing ? <ManageSources sources={sources} installed={installed} onChanged={reload} /> : browseList()}
      {reviewSheet}
    </>
  );
}
