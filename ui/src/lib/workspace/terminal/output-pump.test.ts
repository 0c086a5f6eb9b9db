import { expect, it, onTestFinished, vi } from "vitest";
import { OutputPump } from "./output-pump";

it("writes once a frame, in order, and drops the oldest of what a busy emulator cannot take", () => {
  const frames: (() => void)[] = [];
  vi.stubGlobal("requestAnimationFrame", (draw: () => void) => frames.push(draw));
  onTestFinished(() => void vi.unstubAllGlobals());
  const written: unknown[] = [];
  let finishParsing: (() => void) | undefined;
  const pump = new OutputPump({
    write(chunk, onParsed) {
      written.push(chunk[0]);
      finishParsing = onParsed;
    },
  });
  const floodOf = (byte: number) => new Uint8Array(2 ** 18).fill(byte);

  [1, 2].forEach((byte) => pump.push(Uint8Array.of(byte)));
  frames[0]?.();
  expect([3, 4, 5].map((byte) => pump.push(floodOf(byte)))).toEqual([0, 0, 2 ** 18]);
  expect(frames).toHaveLength(1);
  finishParsing?.();
  frames[1]?.();
  expect([...new Set(written)]).toEqual([1, 2, 4, 5]);
});
