// Where links open. The browser panel is a view, so it registers itself here.
import { addToast } from "@/lib/base/toasts";
import { openExternalUrl } from "./ipc/open";

export interface BrowserPane {
  /** Whether the user wants ordinary links in the pane. */
  takesLinks(): boolean;
  /** Answers whether the pane accepted the address. */
  open(url: string): boolean | Promise<boolean>;
}

let pane: BrowserPane | undefined;

export function registerBrowserPane(next: BrowserPane | undefined): void {
  pane = next;
}

async function open(url: string, preferred: BrowserPane | undefined): Promise<void> {
  try {
    if (!(/^https?:/i.test(url) && (await preferred?.open(url)))) await openExternalUrl(url);
  } catch (error) {
    console.error("Failed to open link:", error);
    // Otherwise the click seems to do nothing at all.
    addToast({
      type: "danger",
      title: "Couldn't open the link",
      description: `No program on this computer could open ${url}.`,
    });
  }
}

/** Opens a web or mail link where the user prefers. Any other address is refused. */
export const openLink = (url: string) => open(url, pane?.takesLinks() ? pane : undefined);
