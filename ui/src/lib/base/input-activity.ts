/** How long after a key or a click the person counts as busy with the page. */
const INPUT_LASTS_MS = 500;

let lastInput = -Infinity;
let lastInputTarget: EventTarget | null = null;

const note = (event: Event) => {
  lastInput = performance.now();
  lastInputTarget = event.target;
};

const KINDS = ["keydown", "pointerdown"] as const;
const OPTIONS = { capture: true, passive: true } as const;

/** Notes each key and click of the page from now on, until the answered function is called. */
export function watchInput(): () => void {
  for (const kind of KINDS) addEventListener(kind, note, OPTIONS);
  return () => {
    for (const kind of KINDS) removeEventListener(kind, note, OPTIONS);
  };
}

/**
 * Whether a person pressed a key or clicked a moment ago somewhere else than in `element`. Nothing counts
 * before `watchInput` has started.
 */
export function personIsActiveBeside(element: Element | undefined): boolean {
  return (
    performance.now() - lastInput < INPUT_LASTS_MS &&
    !(lastInputTarget instanceof Node && element?.contains(lastInputTarget))
  );
}
