import { renderHook } from "@testing-library/react";
import type { Terminal } from "@xterm/xterm";
import { expect, it, vi } from "vitest";
import { useGpuRenderer } from "./use-gpu-renderer";

const loseContext = vi.fn();

// jsdom has no WebGL: the renderer here only puts its canvas on the screen, as the real one does.
vi.mock("@xterm/addon-webgl", () => ({
  WebglAddon: class {
    private canvas = document.createElement("canvas");
    onContextLoss = () => ({ dispose() {} });
    activate(term: Terminal) {
      term.element!.querySelector(".xterm-screen")!.append(this.canvas);
    }
    dispose() {
      this.canvas.remove();
    }
  },
}));

function fakeTerminal(): Terminal {
  const element = document.createElement("div");
  // The renderer puts its own canvas after the one that underlines links.
  element.innerHTML = '<div class="xterm-screen"><canvas class="xterm-link-layer"></canvas></div>';
  return {
    element,
    onRender: () => ({ dispose() {} }),
    loadAddon(addon: { activate(term: Terminal): void }) {
      addon.activate(this as Terminal);
    },
  } as unknown as Terminal;
}

it("gives back the drawing context of a view that closes, without waiting for garbage collection", () => {
  vi.spyOn(HTMLCanvasElement.prototype, "getContext").mockImplementation(function (this: HTMLCanvasElement) {
    if (this.classList.contains("xterm-link-layer")) return null;
    return {
      getExtension: (name: string) => (name === "WEBGL_lose_context" ? { loseContext } : null),
    } as unknown as WebGL2RenderingContext;
  });
  const view = renderHook(() => useGpuRenderer(fakeTerminal()));
  expect(loseContext).not.toHaveBeenCalled();
  view.unmount();
  expect(loseContext).toHaveBeenCalledOnce();
});
