import { StrictMode } from "react";
import { hydrateRoot } from "react-dom/client";
import { afterFirstPaint } from "./first-paint";
import { Interface } from "./Interface";

/**
 * Takes over the first frame that `root` holds, element by element: putting new ones in its place could let a
 * frame be drawn before they are.
 */
export function mount(root: HTMLElement): void {
  // Started before the window's services, which look for the conversations that it restores.
  void afterFirstPaint()
    .then(() => import("./services"))
    .then(({ startHistory }) => startHistory());
  hydrateRoot(
    root,
    <StrictMode>
      <Interface />
    </StrictMode>,
  );
}
