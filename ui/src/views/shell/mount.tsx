import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import { afterFirstPaint } from "./first-paint";
import { Interface } from "./Interface";

/** Draws the interface in place of the first frame, which `root` holds until then. */
export function mount(root: HTMLElement): void {
  // Started before the window's services, which look for the conversations that it restores.
  void afterFirstPaint()
    .then(() => import("./services"))
    .then(({ startHistory }) => startHistory());
  createRoot(root).render(
    <StrictMode>
      <Interface />
    </StrictMode>,
  );
}
