import { FitAddon } from "@xterm/addon-fit";
import { WebglAddon } from "@xterm/addon-webgl";
import { type ITerminalOptions, type ITheme, Terminal } from "@xterm/xterm";
import { useSettings } from "@/lib/settings";
import "@xterm/xterm/css/xterm.css";

const COLOR_TOKENS = {
  background: "--color-bg-sunken",
  foreground: "--color-fg",
  cursor: "--color-accent",
  selectionBackground: "--color-border-strong",
  red: "--color-danger",
  green: "--color-success",
  yellow: "--color-warning",
  blue: "--color-info",
} satisfies ITheme;

const token = (name: string) => getComputedStyle(document.documentElement).getPropertyValue(name).trim();
const pageTheme = (): ITheme =>
  Object.fromEntries(Object.entries(COLOR_TOKENS).map(([color, name]) => [color, token(name)]));

/** A terminal emulator in the page's colours. It keeps its contents while it is not placed anywhere. */
export class TerminalScreen {
  readonly terminal: Terminal;
  private readonly element = document.createElement("div");
  private readonly fitter = new FitAddon();
  private readonly stopFollowingTheme: () => void;

  constructor(options: ITerminalOptions = {}) {
    this.terminal = new Terminal({
      fontFamily: token("--font-mono"),
      fontSize: 12,
      lineHeight: 1.2,
      scrollback: 5000,
      minimumContrastRatio: 4.5,
      theme: pageTheme(),
      ...options,
    });
    this.terminal.loadAddon(this.fitter);
    this.element.style.height = "100%";
    this.stopFollowingTheme = useSettings.subscribe((now, before) => {
      if (now.theme !== before.theme || now.accent !== before.accent)
        requestAnimationFrame(() => (this.terminal.options.theme = pageTheme()));
    });
  }

  /** Shows the screen in `holder`, fitted to it, until the returned function is called. */
  place(holder: HTMLElement): () => void {
    holder.append(this.element);
    if (!this.terminal.element) {
      this.terminal.open(this.element);
      this.drawWithWebGl();
    }
    const observer = new ResizeObserver(() => holder.clientWidth > 0 && this.fitter.fit());
    observer.observe(holder);
    return () => {
      observer.disconnect();
      this.element.remove();
    };
  }

  /** Everything on the screen and above it, with wrapped lines joined. */
  text(): string {
    const buffer = this.terminal.buffer.active;
    let text = "";
    for (let row = 0; row < buffer.length; row++) {
      const continues = buffer.getLine(row + 1)?.isWrapped ?? false;
      text += (buffer.getLine(row)?.translateToString(!continues) ?? "") + (continues ? "" : "\n");
    }
    return text.trimEnd();
  }

  dispose(): void {
    this.stopFollowingTheme();
    this.terminal.dispose();
  }

  private drawWithWebGl(): void {
    try {
      const webGl = new WebglAddon();
      webGl.onContextLoss(() => webGl.dispose());
      this.terminal.loadAddon(webGl);
    } catch {
      // Without WebGL the terminal keeps drawing with plain elements.
    }
  }
}
