import { expect, it, onTestFinished, vi } from "vitest";
import { OutputPump } from "./output-pump";

it("writes every byte in order, once a frame, and holds the output back while the emulator is behind", () => {
  const frames: (() => void)[] = [];
  vi.stubGlobal("requestAnimationFrame", (draw: () => void) => frames.push(draw));
  onTestFinished(() => void vi.unstubAllGlobals());
  const written: number[] = [];
  const unparsed: (() => void)[] = [];
  const holds: boolean[] = [];
  const pump = new OutputPump(
    {
      write(chunk, onParsed) {
        written.push(...new Set(chunk));
        if (onParsed) unparsed.push(onParsed);
      },
    },
    (held) => holds.push(held),
  );
  const floodOf = (byte: number) => new Uint8Array(2 ** 17).fill(byte);
  const parseAll = () => unparsed.splice(0).forEach((parsed) => parsed());

  [1, 2].forEach((byte) => pump.push(Uint8Array.of(byte)));
  expect(frames).toHaveLength(1);
  frames[0]?.();
  expect(written).toEqual([1, 2]);
  [3, 4, 5].forEach((byte) => pump.push(floodOf(byte)));
  expect([frames.length, holds]).toEqual([1, [true]]);
  parseAll();
  frames[1]?.();
  expect([...new Set(written)]).toEqual([1, 2, 3, 4, 5]);
  expect(written.length).toBe(2 + 3 * (2 ** 17 / 2048));
  expect(holds).toEqual([true]);
  parseAll();
  expect([holds, frames.length]).toEqual([[true, false], 2]);
});
