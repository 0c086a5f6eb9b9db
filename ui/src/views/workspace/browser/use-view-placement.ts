import { type RefObject, useEffect, useRef } from "react";
import { hasMoved, type Placement, placeView } from "@/lib/workspace/browser/placement";
import { ipcClient } from "@/lib/platform/ipc";

/** How long the layout is followed, frame by frame, after something may have set it moving. */
const FOLLOW_MS = 260;
const MOTION_EVENTS = ["animationstart", "animationend", "transitionstart", "transitionend"];

// Dialogs and menus are found in the page, so that none of them has to know of the browser.
const OVERLAYS = ".ui-backdrop, [aria-modal=true]";
const OCCLUDERS = ".ui-floating";

function measure(box: Element, row: Element, allowed: boolean): Placement {
  return placeView(box.getBoundingClientRect(), {
    clips: [row.getBoundingClientRect(), { left: 0, top: 0, right: innerWidth, bottom: innerHeight }],
    occluders: [...document.querySelectorAll(OCCLUDERS)].map((element) => element.getBoundingClientRect()),
    allowed: allowed && !document.querySelector(OVERLAYS),
  });
}

/** Calls `update` on every frame in which the box may have moved or been covered. */
function followLayout(box: Element, row: Element, update: () => void): () => void {
  let frame: number | undefined;
  let until = 0;

  function step(): void {
    update();
    frame = performance.now() < until ? requestAnimationFrame(step) : undefined;
  }

  function follow(): void {
    until = performance.now() + FOLLOW_MS;
    frame ??= requestAnimationFrame(step);
  }

  const sizes = new ResizeObserver(follow);
  for (const element of [box, row]) sizes.observe(element);
  const changes = new MutationObserver(follow);
  for (const element of [document.body, row, ...row.children])
    changes.observe(element, { childList: true, attributeFilter: ["class", "style", "hidden"] });
  const listening = new AbortController();
  for (const name of ["scroll", ...MOTION_EVENTS])
    row.addEventListener(name, follow, { signal: listening.signal });
  window.addEventListener("resize", follow, { signal: listening.signal });
  follow();

  return () => {
    sizes.disconnect();
    changes.disconnect();
    listening.abort();
    if (frame !== undefined) cancelAnimationFrame(frame);
  };
}

/** Keeps the page's native view over the element, while it is `allowed` to show and no dialog is open. */
export function useViewPlacement(element: RefObject<HTMLElement | null>, allowed: boolean): void {
  const sent = useRef<Placement>(undefined);

  useEffect(() => {
    const box = element.current;
    if (!box) return;
    const row = box.closest(".code-row") ?? document.body;
    return followLayout(box, row, () => {
      const placement = measure(box, row, allowed);
      if (!hasMoved(sent.current, placement)) return;
      sent.current = placement;
      void ipcClient.browser.setBounds(placement.bounds, placement.visible);
    });
  }, [element, allowed]);

  useEffect(
    () => () => {
      sent.current = undefined;
      void ipcClient.browser.hide();
    },
    [],
  );
}
