import { useState } from "react";
import { navigation, useNavigation } from "@/lib/platform/navigation";
import { ErrorBoundary, Icon, IconButton, Input, Modal } from "@/views/ui";
import { McpServersPage } from "./customize/servers/McpServersPanel";
import { NAV_ITEMS } from "./pages";
import { usePageMatches } from "./search/use-page-matches";
import { SettingsNav } from "./SettingsNav";
import { SettingsSessionProvider } from "./SettingsSession";
import "./SettingsModal.css";

export function SettingsModal() {
  const isOpen = useNavigation((state) => state.settingsOpen);
  const tab = useNavigation((state) => state.settingsTab);
  // The tool servers can be asked for by themselves, and then have no entry in the navigation.
  const item = tab === "mcp" ? undefined : (NAV_ITEMS.find(({ id }) => id === tab) ?? NAV_ITEMS[0]);
  const [typed, setTyped] = useState("");
  const [snippet, setSnippet] = useState<{ text: string }>();
  const [page, setPage] = useState<HTMLElement | null>(null);
  // The dialog stays mounted once shown, but each opening starts with an empty search, and its pages and what
  // they ask of the service and the back end start afresh.
  const [wasOpen, setWasOpen] = useState(isOpen);
  const [opening, setOpening] = useState(0);
  if (isOpen !== wasOpen) {
    setWasOpen(isOpen);
    setTyped("");
    setSnippet(undefined);
    if (isOpen) setOpening(opening + 1);
  }
  const matches = usePageMatches(page, typed.trim(), snippet);

  function open(id: string, text?: string): void {
    navigation.openSettings(id);
    setSnippet(text ? { text } : undefined);
  }

  return (
    <Modal
      label="Settings"
      size="xl"
      className="st-modal"
      open={isOpen}
      onClose={navigation.closeSettings}
      keepMounted
    >
      <SettingsSessionProvider opening={opening}>
        <aside className="st-side">
          <Input
            icon="search"
            data-autofocus
            aria-label="Search settings"
            placeholder="Search settings"
            value={typed}
            onChange={(event) => {
              setTyped(event.target.value);
              setSnippet(undefined);
            }}
            onKeyDown={(event) => event.key === "Enter" && matches.step(event.shiftKey ? -1 : 1)}
          />
          {matches.total > 0 && (
            <div className="st-line st-matches">
              <span className="st-grow" role="status">
                {matches.position + 1} / {matches.total}
              </span>
              <IconButton size="sm" icon="chev-u" label="Previous match" onClick={() => matches.step(-1)} />
              <IconButton size="sm" icon="chev-d" label="Next match" onClick={() => matches.step(1)} />
            </div>
          )}
          <SettingsNav activeId={item?.id} query={typed.trim()} onOpen={open} />
        </aside>
        <div className="st-main">
          <header>
            {item && (
              <span className="st-mark">
                <Icon name={item.icon} size={16} />
              </span>
            )}
            <div className="st-grow">
              {item && (
                <>
                  <small>{item.section}</small>
                  <h2>{item.label}</h2>
                </>
              )}
            </div>
            <IconButton icon="x" label="Close settings" onClick={navigation.closeSettings} />
          </header>
          <div key={`${item?.id} ${opening}`} ref={setPage} className="st-page">
            <ErrorBoundary>{item ? <item.Page /> : <McpServersPage />}</ErrorBoundary>
          </div>
        </div>
      </SettingsSessionProvider>
    </Modal>
  );
}
