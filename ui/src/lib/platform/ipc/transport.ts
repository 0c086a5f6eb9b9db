import type { Bridge, BridgeChannel } from "./bridge";

function findBridge(): Bridge | undefined {
  return (globalThis as { __ZUVO__?: Bridge }).__ZUVO__;
}

function requireBridge(): Bridge {
  const bridge = findBridge();
  if (!bridge) throw new Error("This is only available in the desktop app.");
  return bridge;
}

/** The thin layer over the shell's bridge, which is missing when the page runs in a plain browser. */
export const transport = {
  available: (): boolean => findBridge() !== undefined,
  serviceUrl: (): string | undefined => findBridge()?.serviceUrl,
  assetUrl: (path: string): string => requireBridge().assetUrl(path),
  mediaUrl: (path: string): string => requireBridge().mediaUrl(path),
  afterCrash: (): Promise<boolean> => findBridge()?.afterCrash ?? Promise.resolve(false),

  async invoke(command: string, args: object = {}): Promise<unknown> {
    return requireBridge().invoke(command, args);
  },

  listen(event: string, handler: (payload: unknown) => void): () => void {
    return findBridge()?.listen(event, handler) ?? (() => {});
  },

  openChannel<Frame>(onFrame: (frame: Frame) => void): BridgeChannel {
    return requireBridge().openChannel((frame) => onFrame(frame as Frame));
  },
};
