import { type KeyboardEvent, useEffect, useId, useState } from "react";
import { create } from "zustand";
import { openChat, refreshProjectChats, useChats, useProjectChats } from "@/lib/chat/store";
import { useCodeConversations, useLocalProjects } from "@/lib/session/conversations";
import { searchConversations, type SearchItem, type SearchType } from "@/lib/session/conversations/search";
import { navigation, useNavigation } from "@/lib/platform/navigation";
import { selectCodeConversation } from "@/lib/shell/projects";
import { typedInto } from "@/lib/base/early-keys";
import { EmptyState, Icon, IconButton, Kbd, Modal, SegmentedControl, takeKeptKeys } from "@/views/ui";
import { SearchResult } from "./SearchResult";
import "./GlobalSearch.css";

const TYPES = [
  { value: "all", label: "All" },
  { value: "chat", label: "Chat" },
  { value: "code", label: "Code" },
] as const;

const HINTS = [
  { keys: ["Esc"], action: "Close" },
  { keys: ["←", "→"], action: "Change type" },
  { keys: ["↑", "↓"], action: "Navigate" },
  { keys: ["↵"], action: "Open" },
];

const NOTHING_YET: Record<SearchType, string> = {
  all: "No conversations yet. Start a chat or a code session and it will show up here.",
  chat: "No Chat conversations yet.",
  code: "No Code conversations yet.",
};

type Openable = SearchItem & { open(): void };

/** Outlives the dialog, so that it opens on the type chosen last. */
const useSearchType = create<{ type: SearchType }>(() => ({ type: "all" }));

const close = () => navigation.setSearchDialogOpen(false);

function useSearchItems(): Openable[] {
  const listed = useChats((state) => state.conversations);
  const inProjects = useProjectChats((state) => state.chats);
  useEffect(() => void refreshProjectChats(), []);
  const chats = [...listed, ...inProjects.filter((chat) => !listed.some((known) => known.id === chat.id))];
  const projects = useLocalProjects((state) => state.projects);
  const lists = useCodeConversations();
  const chatItems = chats.map((chat): Openable => ({ ...chat, kind: "chat", open: () => openChat(chat) }));
  const codeItems = projects.flatMap(({ path, name }) =>
    (lists[path] ?? []).map((entry): Openable => ({
      ...entry,
      kind: "code",
      projectName: name,
      open: () => selectCodeConversation(entry),
    })),
  );
  return [...chatItems, ...codeItems];
}

export function GlobalSearch() {
  const listId = useId();
  const { type } = useSearchType();
  const isOpen = useNavigation((state) => state.searchDialogOpen);
  const [query, setQuery] = useState("");
  const [highlight, setHighlight] = useState(0);
  // Each opening starts from the recent conversations; only the type is kept.
  const [openedAs, setOpenedAs] = useState(isOpen);
  if (isOpen !== openedAs) {
    setOpenedAs(isOpen);
    setQuery("");
    setHighlight(0);
  }
  const found = useSearchItems();
  const groups = searchConversations(isOpen ? found : [], type, query);
  const items = groups.flatMap((group) => group.results.map(({ item }) => item));
  const highlighted = items[highlight];

  function open(item: Openable): void {
    close();
    item.open();
  }

  function chooseType(next: SearchType | undefined): void {
    if (!next) return;
    useSearchType.setState({ type: next });
    setHighlight(0);
  }

  function onKeyDown(event: KeyboardEvent<HTMLInputElement>): void {
    const { selectionStart, selectionEnd } = event.currentTarget;
    const typeAt = (step: number) => TYPES[TYPES.findIndex(({ value }) => value === type) + step]?.value;
    const move = (step: number) =>
      setHighlight((highlight + step + items.length) % Math.max(1, items.length));
    if (event.nativeEvent.isComposing) return;
    if (event.key === "ArrowDown") move(1);
    else if (event.key === "ArrowUp") move(-1);
    else if (event.key === "ArrowLeft" && selectionEnd === 0) chooseType(typeAt(-1));
    else if (event.key === "ArrowRight" && selectionStart === query.length) chooseType(typeAt(1));
    else if (event.key === "Enter" && highlighted) open(highlighted);
    else return;
    event.preventDefault();
  }

  return (
    <Modal
      label="Search"
      size="lg"
      position="top"
      className="search"
      returnFocusTo={() => document.querySelector("[data-global-search-trigger]")}
      open={isOpen}
      onClose={close}
      keepMounted
    >
      <div className="search-field">
        <Icon name="search" size={16} />
        <input
          data-autofocus
          role="combobox"
          aria-label="Search"
          placeholder="Search"
          spellCheck={false}
          aria-expanded
          aria-controls={listId}
          aria-activedescendant={highlighted && listId + highlighted.id}
          value={query}
          onFocus={() => {
            const early = takeKeptKeys();
            if (early.length > 0) setQuery((query) => typedInto(query, early));
          }}
          onKeyDown={onKeyDown}
          onChange={(event) => {
            setQuery(event.target.value);
            setHighlight(0);
          }}
        />
        <SegmentedControl label="Type" options={TYPES} value={type} onChange={chooseType} />
        <IconButton icon="x" label="Close search" onClick={close} />
      </div>
      <div id={listId} role="listbox" aria-label="Results" className="search-results">
        {groups.map(({ label, results }) => (
          <div key={label ?? type} role="group" aria-label={label}>
            {label && <h3 aria-hidden>{label}</h3>}
            {results.map(({ item, marked }) => (
              <SearchResult
                key={item.id}
                id={listId + item.id}
                item={item}
                marked={marked}
                highlighted={item === highlighted}
                onHighlight={() => setHighlight(items.indexOf(item))}
                onOpen={() => open(item)}
              />
            ))}
          </div>
        ))}
        {items.length === 0 && (
          <EmptyState>{query.trim() ? `No results for "${query.trim()}"` : NOTHING_YET[type]}</EmptyState>
        )}
      </div>
      <footer className="search-hints">
        {HINTS.map(({ keys, action }) => (
          <span key={action}>
            {keys.map((key) => (
              <Kbd key={key}>{key}</Kbd>
            ))}{" "}
            {action}
          </span>
        ))}
      </footer>
    </Modal>
  );
}
