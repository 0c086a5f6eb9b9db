import { groupByCategory, matchesSearch } from "@/lib/chat/avatar-groups";
import { refreshAvatars, useAvatars } from "@/lib/chat/store";
import { Button, EmptyState, ErrorState, Input, LoadingState } from "@/views/ui";
import { AvatarSection } from "./AvatarSection";
import { CategoryChips } from "./CategoryChips";

const ROW_LENGTH = 4;

/** What the list is narrowed to. The view keeps it while an avatar's page is shown. */
export interface AvatarFilter {
  search: string;
  chip?: string;
  /** The category whose page is shown. */
  page?: string;
}

export function AvatarList({
  filter,
  onFilterChange,
}: {
  filter: AvatarFilter;
  onFilterChange(filter: AvatarFilter): void;
}) {
  const { avatars, loading, error } = useAvatars();
  const { search, chip, page } = filter;
  const narrow = (change: Partial<AvatarFilter>) => onFilterChange({ ...filter, ...change });
  const setPage = (shown: string | undefined) => narrow({ page: shown });

  const categories = groupByCategory(avatars.filter(({ source }) => source !== "organization"));
  const chosen = page ?? chip;
  const filtered = chosen !== undefined || search.trim() !== "";
  const ours = filtered ? [] : avatars.filter(({ source }) => source === "organization");
  const matching = categories
    .filter(({ name }) => chosen === undefined || name === chosen)
    .map(({ name, avatars: all }) => ({ name, found: all.filter((avatar) => matchesSearch(avatar, search)) }))
    .filter(({ found }) => found.length > 0);

  function content() {
    if (error) return <ErrorState message={error} onRetry={() => void refreshAvatars()} />;
    if (loading && avatars.length === 0) return <LoadingState label="Loading avatars…" />;
    if (matching.length + ours.length === 0) {
      return (
        <EmptyState icon="users">
          {filtered ? "No avatars match your search." : "No avatars available yet."}
        </EmptyState>
      );
    }
    return (
      <>
        {ours.length > 0 && <AvatarSection title="Your organization" avatars={ours} />}
        {matching.map(({ name, found }) => (
          <AvatarSection
            key={name}
            title={page ? undefined : name}
            avatars={filtered ? found : found.slice(0, ROW_LENGTH)}
            onSeeMore={!filtered && found.length > ROW_LENGTH ? () => setPage(name) : undefined}
          />
        ))}
      </>
    );
  }

  return (
    <div className="chat-page-content">
      <header>
        {page && (
          <Button
            className="chat-page-back"
            size="sm"
            variant="ghost"
            icon="chev-l"
            onClick={() => setPage(undefined)}
          >
            All avatars
          </Button>
        )}
        <h1>{page ?? "Avatars"}</h1>
        <p>
          {page
            ? "Browse all avatars in this category."
            : "Chat with famous personas — each with their own style and knowledge."}
        </p>
      </header>
      {!page && (
        <div className="avatar-tools">
          <Input
            icon="search"
            aria-label="Search avatars"
            placeholder="Search avatars…"
            value={search}
            onChange={(event) => narrow({ search: event.target.value })}
          />
          <CategoryChips
            categories={categories}
            active={chip}
            onChoose={(chosen) => narrow({ chip: chosen })}
          />
        </div>
      )}
      {content()}
    </div>
  );
}
