import { expect, it, onTestFinished, vi } from "vitest";
import { OutputPump } from "./output-pump";

it("writes every byte in order, a share of a frame at a time, holding output back while the emulator is behind", () => {
  const frames: (() => void)[] = [];
  vi.stubGlobal("requestAnimationFrame", (draw: () => void) => frames.push(draw));
  let now = 0;
  vi.spyOn(performance, "now").mockImplementation(() => now);
  onTestFinished(() => void vi.unstubAllGlobals());
  onTestFinished(() => void vi.restoreAllMocks());
  const written: number[] = [];
  const unparsed: (() => void)[] = [];
  const holds: boolean[] = [];
  const pump = new OutputPump(
    {
      write(slice, onParsed) {
        written.push(slice[0] ?? 0);
        if (onParsed) unparsed.push(onParsed);
      },
    },
    (held) => holds.push(held),
  );
  const floodOf = (byte: number) => new Uint8Array(2 ** 17).fill(byte);
  /** Each slice takes `milliseconds` to parse. */
  const drawFrame = (milliseconds: number) => {
    frames.at(-1)?.();
    for (let parsed = unparsed.shift(); parsed; parsed = unparsed.shift()) {
      now += milliseconds;
      parsed();
    }
  };

  [1, 2].forEach((byte) => pump.push(Uint8Array.of(byte)));
  expect(frames).toHaveLength(1);
  drawFrame(0);
  expect(written).toEqual([1, 2]);
  [3, 4, 5].forEach((byte) => pump.push(floodOf(byte)));
  expect([frames.length, holds]).toEqual([2, [true]]);
  drawFrame(1);
  expect([written.length, frames.length]).toEqual([2 + 7, 3]);
  drawFrame(0);
  expect(frames).toHaveLength(3);
  expect(written.length).toBe(2 + (3 * 2 ** 17) / 2048);
  expect([...new Set(written)]).toEqual([1, 2, 3, 4, 5]);
  expect(holds).toEqual([true, false]);
});
