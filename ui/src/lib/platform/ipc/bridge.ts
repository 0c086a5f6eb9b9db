/**
 * What the desktop shell gives the top frame of the main view, before any script of ours runs.
 *
 * Besides the back end's commands, `invoke` takes the shell's own, named "plugin:<namespace>|<command>":
 * window (close, minimize, toggle_maximize, is_maximized, is_fullscreen, set_fullscreen {value},
 * is_decorated, start_dragging, show, unminimize, set_focus), opener (open_url {url}, reveal_item_in_dir
 * {paths}), deep-link (get_current) and app (version).
 *
 * Besides the back end's events, `listen` takes "shell://resize", and "shell://drag-enter", "-over", "-drop"
 * and "-leave" with `{paths, position: {x, y}}` in CSS pixels.
 *
 * Pressing on an element that itself has the attribute `data-drag-region` moves the window, and a double
 * click there toggles maximize.
 */
export interface Bridge {
  /** The base address of the service in use, without a trailing slash. It changes between launches. */
  readonly serviceUrl: string;
  /** Rejects with the command's error as it is: a record of `type` and `message`, or a bare string. */
  invoke(command: string, args?: object): Promise<unknown>;
  /** Takes effect at once. Returns the function that stops listening. */
  listen(event: string, handler: (payload: unknown) => void): () => void;
  /** Frames reach `onFrame` in order, possibly before the command that was given the channel answers. */
  openChannel(onFrame: (frame: unknown) => void): BridgeChannel;
  /** The address of a file that the back end has made loadable. */
  assetUrl(path: string): string;
  /** The same for a sound or a film, which the players read from a loopback server a part at a time. */
  mediaUrl(path: string): string;
  /** True when this load replaces a page whose process died; the back end carried on meanwhile. */
  readonly afterCrash: Promise<boolean>;
}

/** Passed to `invoke` as the value of an argument. */
export interface BridgeChannel {
  readonly channel: number;
  close(): void;
  /**
   * Tells the sender how much of what it sent has been dealt with, in the units that its frames define. A
   * sender that waits for that keeps the rest, and may drop some and say so.
   */
  acknowledge(count: number): void;
}

declare global {
  interface Window {
    __ZUVO__?: Bridge;
  }
}
