// Sets up terminal emulators. The library is heavy, so nothing imports this file at start-up.
import { FitAddon } from "@xterm/addon-fit";
import { type ITerminalOptions, type ITheme, Terminal } from "@xterm/xterm";
import { addToast } from "@/lib/base/toasts";
import { describeThrown } from "@/lib/platform/errors";
import { openExternalUrl } from "@/lib/platform/ipc";
import { themeToken } from "@/lib/platform/settings/theme";
import { linksAtRow } from "./links";
import { terminalTheme } from "./theme";

export interface Emulator {
  term: Terminal;
  fit: FitAddon;
}

export interface TerminalSize {
  cols: number;
  rows: number;
}

export const USER_TERMINAL: ITerminalOptions = { fontSize: 13 };
const FALLBACK_SIZE = { cols: 80, rows: 24 };

export const pageTheme = (): ITheme => terminalTheme(themeToken);

/** A click on an address that leads nowhere would otherwise look like a click that missed it. */
export function openLink(_event: MouseEvent, url: string): Promise<void> {
  return openExternalUrl(url).catch((error: unknown) => {
    console.error("Failed to open terminal link:", error);
    addToast({ type: "danger", title: "Could not open the link", description: describeThrown(error, url) });
  });
}

/** Line ends are not converted: the pty does that, and full-screen programs turn it off on purpose. */
export function createEmulator(options: ITerminalOptions): Emulator {
  const term = new Terminal({
    fontFamily: themeToken("--font-mono") || "monospace",
    scrollback: 4000,
    theme: pageTheme(),
    linkHandler: { activate: (event, url) => void openLink(event, url) },
    ...options,
  });
  const fit = new FitAddon();
  term.loadAddon(fit);
  term.registerLinkProvider({
    provideLinks: (row, provide) =>
      provide(
        linksAtRow(term.buffer.active, row).map((link) => ({
          ...link,
          activate: (event: MouseEvent) => void openLink(event, link.text),
        })),
      ),
  });
  return { term, fit };
}

/** The columns and rows that a terminal would have in `element`. */
export function measureTerminalSize(element: HTMLElement | null): TerminalSize {
  if (!element?.clientWidth || !element.clientHeight) return FALLBACK_SIZE;
  const probe = document.body.appendChild(document.createElement("div"));
  probe.style.cssText = `position: fixed; left: -200vw; visibility: hidden;
    width: ${element.clientWidth}px; height: ${element.clientHeight}px`;
  const { term, fit } = createEmulator(USER_TERMINAL);
  try {
    term.open(probe);
    const size = fit.proposeDimensions();
    return size && size.cols > 0 && size.rows > 0 ? size : FALLBACK_SIZE;
  } catch {
    return FALLBACK_SIZE;
  } finally {
    term.dispose();
    probe.remove();
  }
}
