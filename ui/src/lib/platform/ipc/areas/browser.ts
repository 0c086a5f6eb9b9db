import { call } from "../call";

export interface BrowserTab {
  id: string;
  url: string;
  title: string;
  loading: boolean;
}

export interface BrowserPanelState {
  tabs: BrowserTab[];
  active: string | null;
}

export interface BrowserOpResult {
  tab: BrowserTab | null;
  error: string | null;
}

export interface BrowserBounds {
  x: number;
  y: number;
  width: number;
  height: number;
}

/** What a run is doing in the user's own Chrome. `status` is shown as it stands. */
export interface BrowserActivity {
  runId: string;
  conversationId: string;
  deviceId: string;
  status: "Working" | "Waiting for approval" | "Stopped" | "Disconnected" | "Finished";
}

export type BrowserStep = "back" | "forward" | "reload";

let lastPlacement: Promise<unknown> = Promise.resolve();

/** One at a time: commands run side by side, and a "show" that overtook a "hide" would cover a dialog. */
function setBounds(bounds: BrowserBounds, visible: boolean): Promise<void> {
  const placed = lastPlacement.then<void>(() => call("browser_set_bounds", { bounds, visible }));
  lastPlacement = placed.catch(() => undefined);
  return placed;
}

export const browser = {
  state: (): Promise<BrowserPanelState> => call("browser_state"),
  open: (url: string | undefined, newTab: boolean): Promise<BrowserOpResult> =>
    call("browser_open", { url, newTab }),
  navigate: (id: string, url: string): Promise<BrowserOpResult> => call("browser_navigate", { id, url }),
  go: (id: string, step: BrowserStep): Promise<void> => call("browser_go", { id, step }),
  close: (id: string): Promise<void> => call("browser_close", { id }),
  activate: (id: string): Promise<void> => call("browser_activate", { id }),
  setBounds,
  hide: (): Promise<void> => setBounds({ x: 0, y: 0, width: 1, height: 1 }, false),
};

export const browserUse = {
  setAllowedSites: (sites: string[]): Promise<void> => call("browser_set_allowed_sites", { sites }),
};
