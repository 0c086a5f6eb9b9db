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
  element.innerHTML = '<div class="xterm-screen"></div>';
  return {
    element,
    onRender: () => ({ dispose() {} }),
    loadAddon(addon: { activate(term: Terminal): void }) {
      addon.activate(this as Terminal);
    },
  } as unknown as Terminal;
}

it("gives back the drawing context of a view that closes, without waiting for garbage collection", () => {
  vi.spyOn(HTMLCanvasElement.prototype, "getContext").mockReturnValue({
    getExtension: (name: string) => (name === "WEBGL_lose_context" ? { loseContext } : null),
  } as unknown as WebGL2RenderingContext);
  const view = renderHook(() => useGpuRenderer(fakeTerminal()));
  expect(loseContext).not.toHaveBeenCalled();
  view.unmount();
  expect(loseContext).toHaveBeenCalledOnce();
});
