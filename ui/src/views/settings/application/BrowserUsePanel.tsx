import { serviceJson } from "@/lib/platform/cloud";
import { settingsStore, useSettings } from "@/lib/settings";
import { Badge, Button, Notice, SegmentedControl } from "@/views/ui";
import { Problem, Row, Section, ToggleRow, useAsync } from "../parts";
import { BrowserUseSites } from "./BrowserUseSites";

interface ConnectedBrowser {
  id: string;
  name: string;
  os?: string;
  online: boolean;
}

const PRIORITY_TEXTS = {
  chrome: "Chrome is the first choice. If you ask for the built-in browser in a chat, that wins.",
  "built-in": "The built-in browser is the first choice. If you ask for Chrome in a chat, that wins.",
};

const refreshBrowsers = async () =>
  (await serviceJson<{ browsers: ConnectedBrowser[] }>("/browser-link/browsers")).browsers;
const choose = (chromeBrowserId: string | undefined) => settingsStore.updateApp({ chromeBrowserId });

const USE_BUILT_IN = (
  <Button size="sm" onClick={() => choose(undefined)}>
    Use built-in browser
  </Button>
);

function BrowserTable({ browsers, chosenId }: { browsers: ConnectedBrowser[]; chosenId?: string }) {
  if (browsers.length === 0)
    return (
      <p className="st-muted st-padded">
        No Chrome is signed in. Install the Zuvo extension in Chrome and sign in with this account.
      </p>
    );
  return (
    <table className="st-table">
      <thead>
        <tr>
          <th>Browser</th>
          <th>Platform</th>
          <th>Device ID</th>
          <th aria-label="Actions" />
        </tr>
      </thead>
      <tbody>
        {browsers.map(({ id, name, os, online }) => (
          <tr key={id}>
            <td>
              <div className="st-chips">
                {name}
                {id === chosenId && <Badge tone="accent">Selected</Badge>}
                {!online && <Badge>Offline</Badge>}
              </div>
            </td>
            <td>{os || "Unknown"}</td>
            <td className="st-mono" title={id}>
              {id.slice(-8)}
            </td>
            <td align="right">
              {id === chosenId ? (
                USE_BUILT_IN
              ) : (
                <Button size="sm" disabled={!online} onClick={() => choose(id)}>
                  Use this profile
                </Button>
              )}
            </td>
          </tr>
        ))}
      </tbody>
    </table>
  );
}

export function BrowserUsePanel() {
  const { browserPriority, chromeBrowserId, openLinksInBuiltInBrowser } = useSettings(({ app }) => app);
  const {
    data: browsers,
    error,
    loading,
    reload,
  } = useAsync(refreshBrowsers, undefined, "Could not check your browsers.");
  // A list that could not be loaded says nothing of the chosen profile.
  const chosenIsMissing =
    chromeBrowserId && !loading && !error && browsers && !browsers.some(({ id }) => id === chromeBrowserId);
  return (
    <>
      <Problem text={error} />
      <Section
        title="Connected browsers"
        description="Choose the Chrome profile Zuvo may use. Which browser opens first is set below; asking for one in a chat always wins."
        action={
          <Button icon="refresh" busy={loading} onClick={reload}>
            {loading ? "Checking…" : "Recheck"}
          </Button>
        }
      >
        <Row
          label="Open pages in"
          summary={PRIORITY_TEXTS[browserPriority]}
          below={
            browserPriority === "chrome" &&
            !chromeBrowserId && (
              <Notice tone="warning">
                Chrome is first, but no Chrome profile is selected below, so pages open in the built-in
                browser.
              </Notice>
            )
          }
        >
          <SegmentedControl
            label="Open pages in"
            value={browserPriority}
            options={[
              { value: "built-in", label: "Built-in browser" },
              { value: "chrome", label: "Chrome" },
            ]}
            onChange={(browserPriority) => settingsStore.updateApp({ browserPriority })}
          />
        </Row>
        {chosenIsMissing && (
          <Row label="A Chrome profile is selected but is not in the current list.">{USE_BUILT_IN}</Row>
        )}
        {/* A failed recheck says so above and leaves the browsers found before in the table. */}
        {browsers && (browsers.length > 0 || !error) && (
          <BrowserTable browsers={browsers} chosenId={chromeBrowserId} />
        )}
      </Section>
      <Section>
        <ToggleRow
          checkbox
          label="Open links in built-in browser"
          summary="Links in Code conversations open in the built-in browser instead of your default browser."
          checked={openLinksInBuiltInBrowser}
          onChange={(on) => settingsStore.updateApp({ openLinksInBuiltInBrowser: on })}
        />
        <BrowserUseSites />
      </Section>
    </>
  );
}
