import type { App } from "../tests/journeys/harness/app.ts";

export const FRAMES_MEASURED = 240;
const PIXELS_PER_FRAME = 60;

export const ninetyFifth = (times: number[]) => times.sort((a, b) => a - b)[Math.floor(times.length * 0.95)];

/** The time within which 95% of frames are drawn, while the element is scrolled if one is named. */
export async function slowFrame(app: App, selector = ""): Promise<number> {
  const times = await app.evaluate(
    async (selector, frames, step) => {
      const stamps: number[] = [];
      while (stamps.length <= frames) {
        stamps.push(await new Promise<number>(requestAnimationFrame));
        if (selector) document.querySelector(selector)!.scrollTop += step;
      }
      return stamps.slice(1).map((stamp, at) => stamp - stamps[at]);
    },
    selector,
    FRAMES_MEASURED,
    PIXELS_PER_FRAME,
  );
  return ninetyFifth(times);
}
