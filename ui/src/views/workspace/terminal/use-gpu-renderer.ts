import { WebglAddon } from "@xterm/addon-webgl";
import type { Terminal } from "@xterm/xterm";
import { useEffect } from "react";

const SLOW_FRAME_MS = 50;
const SLOW_FRAMES_IN_A_ROW = 5;

/**
 * Without a graphics card, as in a virtual machine, WebGL is emulated and several times slower than the DOM.
 * The web view does not say when that is so, which leaves timing its frames.
 */
function onSlowFrames(term: Terminal, handler: () => void): { dispose(): void } {
  let slowFrames = 0;
  return term.onRender(() => {
    const drawnAt = performance.now();
    requestAnimationFrame(() => {
      slowFrames = performance.now() - drawnAt > SLOW_FRAME_MS ? slowFrames + 1 : 0;
      if (slowFrames === SLOW_FRAMES_IN_A_ROW) handler();
    });
  });
}

/** Besides the renderer's, the only canvas on the emulator's screen is the one that underlines links. */
function rendererCanvas(term: Terminal): HTMLCanvasElement | null {
  return (
    term.element?.querySelector<HTMLCanvasElement>(".xterm-screen canvas:not(.xterm-link-layer)") ?? null
  );
}

/** Draws the terminal with WebGL until that is lost or slow. Gives what undoes it. */
function drawWithGpu(term: Terminal): () => void {
  let renderer: WebglAddon | undefined;
  const timing = onSlowFrames(term, release);
  function release(): void {
    timing.dispose();
    const canvas = rendererCanvas(term);
    renderer?.dispose();
    renderer = undefined;
    // The context, with the glyph textures, would stay until the page next collects garbage, and a view that
    // comes and goes makes a new one each time.
    canvas?.getContext("webgl2")?.getExtension("WEBGL_lose_context")?.loseContext();
  }
  try {
    renderer = new WebglAddon();
    renderer.onContextLoss(release);
    term.loadAddon(renderer);
  } catch {
    release();
  }
  return release;
}

/** Draws with WebGL while that works well. Otherwise the emulator falls back to the DOM. */
export function useGpuRenderer(term: Terminal | undefined): void {
  useEffect(() => (term ? drawWithGpu(term) : undefined), [term]);
}
