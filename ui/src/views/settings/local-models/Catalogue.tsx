import { type ReactNode, useEffect, useMemo, useState } from "react";
import { matchesQuery } from "@/lib/settings/customize/instructions";
import { openExternalUrl } from "@/lib/platform/ipc";
import {
  CATALOG_SORT_OPTIONS,
  type CatalogSort,
  CURATED_FILTERS,
  liveFilters,
  sortModels,
} from "@/lib/models/local-models/browsing";
import {
  refreshRemoteLibrary,
  type RemoteLibrary,
  searchLibrary,
  useRemoteLibrary,
} from "@/lib/models/local-models/catalogue";
import { OLLAMA_LIBRARY } from "@/lib/models/local-models/curated";
import { startDownload } from "@/lib/models/local-models/downloads";
import { counted } from "@/lib/base/wording";
import { Button, EmptyState, IconButton, Input, Select, Tabs } from "@/views/ui";
import { FormDialog, Section, TextField, useAsync } from "../parts";
import { CuratedCard } from "./CuratedCard";
import { LiveCard, OLLAMA_SITE } from "./LiveCard";
import { useMachine } from "./machine";
import "./Catalogue.css";

const REMOTE_PAGE_SIZE = 24;
const SEARCH_DELAY_MS = 350;
const SEARCH_PLACEHOLDERS = 6;
const LIBRARY_PLACEHOLDERS = 8;

/** Until the catalogue has once loaded or failed. A retry after a failure shows the built-in list meanwhile. */
const isFirstLoad = ({ status, models, failure }: RemoteLibrary) =>
  models.length === 0 && !failure && status !== "ready";

function libraryStatus(library: RemoteLibrary): string {
  const { models, catalogTotal, failure } = library;
  if (models.length > 0) {
    const stale = failure?.offline
      ? " (offline — showing the last saved copy)"
      : " (showing last good copy — refresh failed)";
    return `${catalogTotal} models from ${OLLAMA_SITE}${failure ? stale : ""}`;
  }
  if (isFirstLoad(library)) return "Loading the full Ollama library…";
  if (!failure) return "Built-in list";
  // The service was reached and has no catalogue, as the local stand-in for it has none.
  if (failure.empty) return "Built-in list. Any other Ollama model can be downloaded by name.";
  return `${failure.offline ? "You're offline" : `Couldn't reach ${OLLAMA_SITE}`} — showing the built-in list`;
}

function useRemoteSearch(query: string) {
  const [settled, setSettled] = useState("");
  useEffect(() => {
    const timer = setTimeout(() => setSettled(query), SEARCH_DELAY_MS);
    return () => clearTimeout(timer);
  }, [query]);
  const { data, error, loading } = useAsync(
    async () => (settled ? searchLibrary(settled) : []),
    settled,
    "Search failed.",
  );
  // A failed search has no results to keep on view while the next one runs.
  return { models: error ? [] : (data ?? []), error, loading: loading || settled !== query };
}

function ByNameDialog({ onClose }: { onClose(): void }) {
  const [name, setName] = useState("");
  return (
    <FormDialog
      title="Download model by name"
      description="Enter the exact Ollama reference — official models, community names, or Hugging Face URLs."
      submitLabel="Download"
      failureText="Enter a model name like qwen2.5-coder:7b."
      valid={useMachine().ready && name.trim() !== ""}
      onSubmit={async () => startDownload(name.trim().replace(/^https:\/\//, ""))}
      onClose={onClose}
    >
      <TextField
        mono
        label="Model name"
        placeholder="qwen2.5-coder:7b or hf.co/owner/repository:tag"
        value={name}
        onChange={setName}
      />
    </FormDialog>
  );
}

function Placeholders({ count, label }: { count: number; label: string }) {
  return (
    <div className="st-grid" role="status" aria-label={label}>
      {Array.from({ length: count }, (_, index) => (
        <div key={index} className="st-tile lm-placeholder" />
      ))}
    </div>
  );
}

function PagedGrid({ children: cards }: { children: ReactNode[] }) {
  const [chosen, setPage] = useState(1);
  const pages = Math.ceil(cards.length / REMOTE_PAGE_SIZE);
  const page = Math.min(chosen, pages);
  return (
    <>
      <div className="st-grid lm-cards">
        {cards.slice((page - 1) * REMOTE_PAGE_SIZE, page * REMOTE_PAGE_SIZE)}
      </div>
      {pages > 1 && (
        <div className="st-line">
          <Button disabled={page === 1} onClick={() => setPage(page - 1)}>
            Prev
          </Button>
          <span className="st-muted">{`Page ${page} of ${pages} · ${cards.length} shown`}</span>
          <Button disabled={page === pages} onClick={() => setPage(page + 1)}>
            Next
          </Button>
        </div>
      )}
    </>
  );
}

export function Catalogue() {
  const library = useRemoteLibrary();
  const [typed, setTyped] = useState("");
  const [chosenFilter, setFilter] = useState("featured");
  const [sort, setSort] = useState<CatalogSort>("name");
  const [naming, setNaming] = useState(false);
  const { ready } = useMachine();
  useEffect(() => void refreshRemoteLibrary(), []);

  const query = typed.trim();
  const isLive = library.models.length > 0;
  // A service without a catalogue has nothing to search, so the built-in list is searched here.
  const searching = query !== "" && (isLive || !library.failure?.empty);
  const search = useRemoteSearch(searching ? query : "");
  const sorted = useMemo(() => sortModels(library.models, sort), [library.models, sort]);
  const offered = useMemo(() => liveFilters(library.models), [library.models]);
  const filters = isLive ? offered : CURATED_FILTERS;
  const filter = filters.some(({ value }) => value === chosenFilter) ? chosenFilter : "all";

  function statusLine(): string {
    if (!searching) return libraryStatus(library);
    if (search.loading) return `Searching ${OLLAMA_SITE} for “${query}”…`;
    return search.error
      ? `Search failed — ${search.error}`
      : `${counted(search.models.length, "result")} for “${query}”`;
  }

  function cards(): ReactNode[] {
    if (searching || isLive) {
      const keeps = offered.find(({ value }) => value === filter)?.keeps;
      return (searching ? sortModels(search.models, sort) : sorted.filter((model) => keeps?.(model))).map(
        (model) => <LiveCard key={model.slug} model={model} />,
      );
    }
    const keeps = CURATED_FILTERS.find(({ value }) => value === filter)?.keeps;
    return OLLAMA_LIBRARY.filter((model) =>
      query ? matchesQuery(query, [model.tag, model.name, model.description]) : keeps?.(model),
    ).map((model) => <CuratedCard key={model.tag} model={model} />);
  }

  function grid() {
    if (searching && search.error && !search.loading)
      return <EmptyState title={`Couldn't search ${OLLAMA_SITE}`}>{search.error}</EmptyState>;
    if (!searching && isFirstLoad(library))
      return <Placeholders count={LIBRARY_PLACEHOLDERS} label="Loading the Ollama library" />;
    const shown = cards();
    // The service answers a search with one page of its own; only the whole catalogue is paged here.
    if (shown.length > 0 && isLive && !searching)
      return <PagedGrid key={[query, filter, sort].join()}>{shown}</PagedGrid>;
    if (shown.length > 0) return <div className="st-grid lm-cards">{shown}</div>;
    if (!searching)
      return (
        <EmptyState title={`Nothing matches “${query}”`}>
          Download it by name if it's in the Ollama library.
        </EmptyState>
      );
    return search.loading ? (
      <Placeholders count={SEARCH_PLACEHOLDERS} label="Searching" />
    ) : (
      <EmptyState title={`Nothing on ${OLLAMA_SITE} matches “${query}”`}>
        Download it by name if you know the exact tag.
      </EmptyState>
    );
  }

  return (
    <Section
      title="Models"
      layout="plain"
      description={statusLine()}
      action={
        <>
          <IconButton
            icon="refresh"
            label="Refresh the Ollama model library"
            className={library.status === "loading" ? "lm-spinning" : undefined}
            disabled={library.status === "loading"}
            onClick={() => refreshRemoteLibrary(true)}
          />
          <IconButton
            icon="external"
            label="Open the Ollama model library"
            onClick={() => openExternalUrl(`https://${OLLAMA_SITE}/library`)}
          />
        </>
      }
    >
      <div className="st-line st-toolbar">
        <Input
          icon="search"
          aria-label="Search models"
          placeholder="Search models"
          spellCheck={false}
          value={typed}
          onChange={(event) => setTyped(event.target.value)}
        />
        <Select label="Sort" value={sort} options={CATALOG_SORT_OPTIONS} onChange={setSort} />
        <Button
          icon="download"
          disabled={!ready}
          title={ready ? undefined : "Start Ollama to download models"}
          onClick={() => setNaming(true)}
        >
          Download a model by name
        </Button>
      </div>
      {!query && <Tabs label="Filter" value={filter} tabs={filters} onChange={setFilter} />}
      {grid()}
      {naming && <ByNameDialog onClose={() => setNaming(false)} />}
    </Section>
  );
}
