/** A window that is not drawn, such as one that starts minimised, is waited for no longer than this. */
const LONGEST_WAIT_MS = 250;

let painted: Promise<void> | undefined;

function firstPaint(): Promise<void> {
  if (!globalThis.PerformanceObserver?.supportedEntryTypes.includes("paint")) return Promise.resolve();
  return new Promise((resolve) => {
    const observer = new PerformanceObserver(done);
    const timer = setTimeout(done, LONGEST_WAIT_MS);
    function done() {
      observer.disconnect();
      clearTimeout(timer);
      resolve();
    }
    observer.observe({ type: "paint", buffered: true });
  });
}

/** Resolves once the page has first been drawn, so that work started then does not hold up that frame. */
export const afterFirstPaint = () => (painted ??= firstPaint());
