import { type FormEvent, useState } from "react";
import { siteEntry } from "@/lib/workspace/browser/allowed-sites";
import { settingsStore, useSettings } from "@/lib/settings";
import { Button, Input } from "@/views/ui";
import { Problem, Row } from "../parts";

export function BrowserUseSites() {
  const sites = useSettings(({ app }) => app.allowedBrowserSites);
  const [managing, setManaging] = useState(false);
  const [typed, setTyped] = useState("");
  const [refused, setRefused] = useState(false);
  const store = (allowedBrowserSites: string[]) => settingsStore.updateApp({ allowedBrowserSites });

  function add(event: FormEvent): void {
    event.preventDefault();
    const entry = siteEntry(typed);
    setRefused(!entry);
    if (entry && !sites.includes(entry)) store([...sites, entry]);
    setTyped("");
  }

  return (
    <>
      <Row
        label="Allowed sites"
        summary="Sites where Zuvo can open pages and act with browser tools without a permission prompt."
      >
        <Button onClick={() => setManaging(!managing)}>
          {managing ? "Done" : `Manage${sites.length > 0 ? ` (${sites.length})` : ""}`}
        </Button>
      </Row>
      {managing && (
        <form className="st-stack st-padded" onSubmit={add}>
          <div className="st-line">
            <Input
              aria-label="Site to allow"
              placeholder="example.com or localhost:3000"
              aria-invalid={refused}
              value={typed}
              onChange={(event) => {
                setTyped(event.target.value);
                setRefused(false);
              }}
            />
            <Button type="submit" disabled={!typed.trim()}>
              Add
            </Button>
          </div>
          {refused && <Problem text="Enter a site such as example.com." />}
          {sites.length === 0 && <p className="st-muted">No sites yet. Zuvo asks before it opens or acts.</p>}
          {sites.map((site) => (
            <div key={site} className="st-line">
              <span className="st-grow st-mono">{site}</span>
              <Button
                size="sm"
                variant="ghost"
                aria-label={`Remove ${site}`}
                onClick={() => store(sites.filter((other) => other !== site))}
              >
                Remove
              </Button>
            </div>
          ))}
        </form>
      )}
    </>
  );
}
