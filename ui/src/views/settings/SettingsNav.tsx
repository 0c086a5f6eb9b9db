import { searchSettings } from "@/lib/settings/search/search";
import { Icon } from "@/views/ui";
import { NAV_ITEMS, NAV_SECTIONS } from "./pages";
import { useAsync } from "./parts";

const SNIPPETS_SHOWN = 2;

const loadSettingTexts = async () => (await import("./search/page-texts")).PAGE_TEXTS;

function Snippet({ text, query }: { text: string; query: string }) {
  const start = text.toLowerCase().indexOf(query.toLowerCase());
  const end = start + query.length;
  return (
    <span>
      {text.slice(0, start)}
      <b>{text.slice(start, end)}</b>
      {text.slice(end)}
    </span>
  );
}

interface SettingsNavProps {
  activeId: string | undefined;
  query: string;
  onOpen(id: string, snippet?: string): void;
}

export function SettingsNav({ activeId, query, onOpen }: SettingsNavProps) {
  const searching = query !== "";
  const texts = useAsync(async () => (searching ? loadSettingTexts() : undefined), searching);
  const results = searchSettings(NAV_ITEMS, texts.data ?? {}, query);

  return (
    <nav className="st-nav" aria-label="Settings pages">
      {results.length === 0 && !texts.loading && <p className="st-muted">No settings match “{query}”.</p>}
      {NAV_SECTIONS.filter((section) => results.some(({ page }) => page.section === section)).map(
        (section) => (
          <div key={section} role="group" aria-label={`${section} settings`}>
            <h3>{section}</h3>
            {results
              .filter(({ page }) => page.section === section)
              .map(({ page, snippets }) => (
                <div key={page.id}>
                  <button
                    className="st-nav-item"
                    aria-current={page.id === activeId ? "page" : undefined}
                    onClick={() => onOpen(page.id)}
                  >
                    <Icon name={page.icon} />
                    <span className="st-grow truncate">{page.label}</span>
                    {snippets.length > 0 && <small>{snippets.length}</small>}
                  </button>
                  {snippets.slice(0, SNIPPETS_SHOWN).map((text) => (
                    <button key={text} className="st-snippet" onClick={() => onOpen(page.id, text)}>
                      <Snippet text={text} query={query} />
                    </button>
                  ))}
                  {snippets.length > SNIPPETS_SHOWN && (
                    <p className="st-snippet">+{snippets.length - SNIPPETS_SHOWN} more on this page</p>
                  )}
                </div>
              ))}
          </div>
        ),
      )}
    </nav>
  );
}
