// Paces streamed text, so that it flows word by word however unevenly it arrives.

export interface Reveal {
  length: number;
  /** In characters a second. */
  speed: number;
  carry: number;
}

const START_SPEED = 30;
const MIN_SPEED = 70;
const MAX_FRAME_MS = 100;
const SPEED_CHANGE_MS = 300;
const CATCH_UP_SECONDS = { streaming: 1.2, ended: 0.6 };

export const startReveal = (length: number): Reveal => ({ length, speed: START_SPEED, carry: 0 });

export function advanceReveal(reveal: Reveal, text: string, frameMs: number, streaming: boolean): Reveal {
  const elapsed = Math.min(frameMs, MAX_FRAME_MS);
  let length = Math.min(reveal.length, text.length);
  const target = Math.max(
    MIN_SPEED,
    (text.length - length) / CATCH_UP_SECONDS[streaming ? "streaming" : "ended"],
  );
  const speed = reveal.speed + (target - reveal.speed) * Math.min(1, elapsed / SPEED_CHANGE_MS);
  let carry = reveal.carry + (speed * elapsed) / 1000;

  const word = /\S*\s*/y;
  while (length < text.length) {
    word.lastIndex = length;
    const size = word.exec(text)?.[0].length ?? 1;
    if (size > carry) break;
    carry -= size;
    length += size;
  }
  return { length, speed, carry: length === text.length ? 0 : carry };
}
