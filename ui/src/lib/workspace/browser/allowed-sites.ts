// The sites on which the agent may act without asking.
import { ipcClient } from "@/lib/platform/ipc";
import { settingsStore } from "@/lib/settings";

/**
 * The host, and the port if there is one, that a typed text names. An entry without a scheme is an http
 * site, so an https address that writes its own port keeps its scheme: "example.com:443" is not it.
 */
export function siteEntry(typed: string): string | undefined {
  const text = typed.trim().toLowerCase();
  const address = text.includes("://") ? text : `http://${text}`;
  if (/\s/.test(text) || !URL.canParse(address)) return undefined;
  const { protocol, username, password, hostname } = new URL(address);
  const isSite = hostname.includes(".") || hostname === "localhost" || hostname.startsWith("[");
  if (!/^https?:$/.test(protocol) || username || password || !isSite) return undefined;
  const port = writtenPort(address);
  if (!port) return hostname;
  return `${protocol === "https:" && Number(port) === 443 ? "https://" : ""}${hostname}:${Number(port)}`;
}

/**
 * The port written after the host. The parsed address leaves out a scheme's own port, but an entry
 * for "localhost:80" must allow that port only, as the back end reads an entry without one as every port.
 */
function writtenPort(address: string): string | undefined {
  const authority = address.slice(address.indexOf("://") + 3).replace(/[/\\?#].*/s, "");
  return /^(?:\[[^\]]*\]|[^:]*):(\d+)$/.exec(authority.slice(authority.lastIndexOf("@") + 1))?.[1];
}

/** Keeps the back end's list in step with the setting, until the returned function is called. */
export function syncAllowedSites(): () => void {
  let lastSent: string | undefined;
  // Commands run side by side, and a list that still allows a removed site must not land last.
  let lastSend: Promise<unknown> = Promise.resolve();
  function send(): void {
    const sites = settingsStore.get().app.allowedBrowserSites;
    if (JSON.stringify(sites) === lastSent) return;
    lastSent = JSON.stringify(sites);
    lastSend = lastSend
      .then(() => ipcClient.browserUse.setAllowedSites(sites))
      .catch(() => (lastSent = undefined));
  }
  send();
  return settingsStore.subscribe(send);
}
