import { type KeyboardEvent, useEffect, useRef } from "react";
import { typedInto } from "@/lib/base/early-keys";
import type { WorkspaceSearchResult } from "@/lib/platform/ipc";
import { navigation, useNavigation } from "@/lib/platform/navigation";
import { SEARCH_SHORTCUT_EVENT } from "@/lib/shell/shortcuts";
import { useViewState } from "@/lib/workspace/view-state";
import { Field, IconButton, Input, takeKeptKeys } from "@/views/ui";
import { DrawerFrame } from "../DrawerFrame";
import { clearOnEscape } from "../FilterField";
import { whileShown } from "../while-shown";
import { SearchResults } from "./SearchResults";
import { useSearch } from "./use-search";
import "./search.css";

const SWITCHES = [
  { option: "caseSensitive", sign: "Aa", label: "Match case" },
  { option: "wholeWord", sign: "ab", label: "Match whole word" },
  { option: "regex", sign: ".*", label: "Use regular expression" },
] as const;

const PATTERNS = [
  { option: "include", label: "files to include", example: "e.g. *.ts, src/**" },
  { option: "exclude", label: "files to exclude", example: "e.g. *.test.ts, dist" },
] as const;

function summaryOf({ files, totalMatches, limitHit }: WorkspaceSearchResult): string {
  if (totalMatches === 0) return "No results found.";
  const results = `${totalMatches.toLocaleString()}${limitHit ? "+" : ""} result${totalMatches === 1 ? "" : "s"}`;
  const where = `${files.length.toLocaleString()} file${files.length === 1 ? "" : "s"}`;
  return `${results} in ${where}${limitHit ? " (showing the first ones; narrow the search)" : ""}`;
}

function Search({ scope }: { scope: string }) {
  const { options, result, error, change, searchAgain } = useSearch(scope);
  const [folded, setFolded] = useViewState<ReadonlySet<string>>(`search.folded.${scope}`, new Set());
  const field = useRef<HTMLInputElement>(null);
  const files = result?.files ?? [];
  const allFolded = files.length > 0 && files.every(({ path }) => folded.has(path));

  // The old query is selected, so what is typed next is a new search. What was typed while the drawer loaded
  // is that search.
  useEffect(() => {
    const input = field.current;
    const selectQuery = () => {
      input?.focus();
      input?.select();
    };
    const typedEarly = takeKeptKeys();
    if (typedEarly.length > 0) {
      change({ query: typedInto("", typedEarly) });
      input?.focus();
    } else selectQuery();
    const takeFocus = () => {
      if (document.activeElement === input) return navigation.closeDrawer();
      // Folded away by a small window, the drawer can take the focus once it has been drawn again.
      if (input?.closest("[hidden]")) requestAnimationFrame(selectQuery);
      else selectQuery();
    };
    window.addEventListener(SEARCH_SHORTCUT_EVENT, takeFocus);
    return () => window.removeEventListener(SEARCH_SHORTCUT_EVENT, takeFocus);
  }, [change]);

  function clear(): void {
    change({ query: "", include: "", exclude: "" });
    setFolded(new Set());
    field.current?.focus();
  }

  function onKeyDown(event: KeyboardEvent<HTMLInputElement>): void {
    if (event.key === "Enter") searchAgain();
    clearOnEscape(event, () => change({ query: "" }));
  }

  const actions = (
    <>
      <IconButton icon="refresh" label="Search again" disabled={!options.query} onClick={searchAgain} />
      <IconButton
        icon="discard"
        label="Clear the search"
        disabled={!options.query && !options.include && !options.exclude}
        onClick={clear}
      />
      <IconButton
        icon={allFolded ? "chev-d" : "chev-u"}
        label={allFolded ? "Expand all" : "Collapse all"}
        disabled={files.length === 0}
        onClick={() => setFolded(new Set(allFolded ? [] : files.map(({ path }) => path)))}
      />
    </>
  );

  return (
    <DrawerFrame label="Search" icon="search" actions={actions}>
      <div className="ws-fields search-fields">
        <div className="search-query">
          <Input
            ref={field}
            aria-label="Search"
            placeholder="Search"
            spellCheck={false}
            value={options.query}
            onChange={(event) => change({ query: event.target.value })}
            onKeyDown={onKeyDown}
          />
          <div>
            {SWITCHES.map(({ option, sign, label }) => (
              <button
                key={option}
                type="button"
                aria-label={label}
                title={label}
                aria-pressed={options[option]}
                onClick={() => change({ [option]: !options[option] })}
              >
                {sign}
              </button>
            ))}
          </div>
        </div>
        {PATTERNS.map(({ option, label, example }) => (
          <Field key={option} label={label}>
            <Input
              placeholder={example}
              spellCheck={false}
              value={options[option]}
              onChange={(event) => change({ [option]: event.target.value })}
            />
          </Field>
        ))}
        <p role="status" className={error ? "ws-error" : "ws-detail"}>
          {error ?? (result ? summaryOf(result) : options.query && "Searching…")}
        </p>
      </div>
      <SearchResults files={files} folded={folded} onFold={setFolded} />
    </DrawerFrame>
  );
}

function Drawer() {
  const scope = useNavigation((state) => state.codeConversationId);
  return <Search key={scope} scope={scope} />;
}

export const SearchDrawer = whileShown(({ drawer }) => drawer === "search", Drawer);
