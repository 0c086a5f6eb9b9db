import "@testing-library/jest-dom/vitest";
import { cleanup, configure } from "@testing-library/react";
import { afterEach } from "vitest";

configure({ asyncUtilTimeout: 20_000 });
afterEach(cleanup);

// What a real page has and the test page lacks. Nothing is laid out here, so none of it has work to do.
class IdleObserver {
  observe() {}
  unobserve() {}
  disconnect() {}
}

Object.assign(globalThis, { ResizeObserver: IdleObserver, IntersectionObserver: IdleObserver });
// The page names no platform here, which it would take for macOS; this build's window is a Linux one.
Object.defineProperty(navigator, "platform", { value: "Linux x86_64", configurable: true });
Object.assign(window, { matchMedia: () => Object.assign(new EventTarget(), { matches: false }) });
Object.assign(Element.prototype, {
  scrollIntoView() {},
  scrollTo() {},
  setPointerCapture() {},
  releasePointerCapture() {},
  hasPointerCapture: () => false,
});
// The rich editor asks where the caret is, to keep it in sight.
Object.assign(Range.prototype, {
  getClientRects: () => [],
  getBoundingClientRect: () => new DOMRect(),
});
