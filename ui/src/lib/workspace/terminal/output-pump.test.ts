import { expect, it, onTestFinished, vi } from "vitest";
import { OutputPump } from "./output-pump";

/** Frames that are drawn when the test calls them, and a clock and timers that only the test moves. */
function stubFrames() {
  const frames: (() => void)[] = [];
  const clock = { now: 0 };
  vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout"] });
  vi.stubGlobal("requestAnimationFrame", (draw: () => void) => frames.push(draw));
  vi.spyOn(performance, "now").mockImplementation(() => clock.now);
  onTestFinished(() => void vi.useRealTimers());
  onTestFinished(() => void vi.unstubAllGlobals());
  onTestFinished(() => void vi.restoreAllMocks());
  /** Moves the clock and the timers together. */
  const wait = (milliseconds: number) => {
    clock.now += milliseconds;
    vi.advanceTimersByTime(milliseconds);
  };
  return { frames, clock, wait };
}

it("writes every byte in order, a share of a frame at a time in slices that fit the emulator's speed, acknowledging after each frame what it parsed", () => {
  const { frames, clock, wait } = stubFrames();
  const written: number[] = [];
  const unparsed: (() => void)[] = [];
  const acknowledged: string[] = [];
  const pump = new OutputPump({
    write(slice, onParsed) {
      written.push(slice[0] ?? 0);
      if (onParsed) unparsed.push(onParsed);
    },
  });
  const [first, second] = ["a", "b"].map(
    (channel) => (bytes: number) => acknowledged.push(`${channel} ${bytes}`),
  );
  const floodOf = (byte: number) => new Uint8Array(2 ** 17).fill(byte);
  /** Each slice takes `milliseconds` to parse. */
  const drawFrame = (milliseconds: number) => {
    frames.at(-1)?.();
    for (let parsed = unparsed.shift(); parsed; parsed = unparsed.shift()) {
      clock.now += milliseconds;
      parsed();
    }
  };

  pump.push(Uint8Array.of(1), first);
  pump.push(Uint8Array.of(2), second);
  expect(frames).toHaveLength(1);
  drawFrame(0);
  expect(written).toEqual([1, 2]);
  expect(acknowledged).toEqual(["a 1", "b 1"]);
  [3, 4, 5].forEach((byte) => pump.push(floodOf(byte), first));
  expect(frames).toHaveLength(2);
  // Slices of 2048 bytes that take 4 ms each: after the first, one fills the budget, and a slice then holds
  // what is parsed in 2 ms.
  drawFrame(4);
  expect([written.length, frames.length]).toEqual([2 + 2, 2]);
  expect(acknowledged.at(-1)).toBe(`a ${2 * 2048}`);
  // What is left waiting is a flood, parsed every other frame.
  wait(25);
  expect(frames).toHaveLength(3);
  drawFrame(0);
  expect(frames).toHaveLength(3);
  expect(written.length).toBe(2 + 2 + (3 * 2 ** 17 - 2 * 2048) / 1024);
  expect([...new Set(written)]).toEqual([1, 2, 3, 4, 5]);
  expect(acknowledged.at(-1)).toBe(`a ${3 * 2 ** 17 - 2 * 2048}`);
});

it("while a person types elsewhere, parses less at a time and only in some frames", () => {
  const { frames, clock, wait } = stubFrames();
  let written = 0;
  let typing = true;
  const pump = new OutputPump(
    {
      write(_slice, onParsed) {
        written++;
        clock.now += 1;
        onParsed?.();
      },
    },
    () => typing,
  );

  pump.push(new Uint8Array(2 ** 17));
  frames.shift()?.();
  expect(written).toBe(1 + 2);
  // No frame is asked for until 100 ms after the last began.
  clock.now = 99;
  vi.advanceTimersByTime(96);
  expect(frames).toHaveLength(0);
  clock.now = 100;
  vi.advanceTimersByTime(1);
  expect(frames).toHaveLength(1);
  typing = false;
  frames.shift()?.();
  expect(written).toBe(1 + 2 + 1 + 4);
  // Then as any flood: a frame is asked for 25 ms after the last began.
  wait(19);
  expect(frames).toHaveLength(0);
  wait(1);
  expect(frames).toHaveLength(1);
});

it("parses a flood every other frame, and what follows it or an interrupt in the next frame", () => {
  const { frames, clock, wait } = stubFrames();
  const written: number[] = [];
  const pump = new OutputPump({
    write(slice, onParsed) {
      written.push(slice[0] ?? 0);
      clock.now += 1;
      onParsed?.();
    },
  });

  pump.push(new Uint8Array(2 ** 17).fill(1));
  frames.shift()?.();
  expect(written).toHaveLength(1 + 4);
  wait(19);
  expect(frames).toHaveLength(0);
  wait(1);
  expect(frames).toHaveLength(1);
  frames.shift()?.();
  // The prompt after an interrupt does not wait for the flood's pace.
  pump.discardWaiting();
  pump.push(Uint8Array.of(2));
  expect(frames).toHaveLength(1);
  frames.shift()?.();
  expect(written.at(-1)).toBe(2);
  // Nor does output once the emulator has caught up.
  pump.push(Uint8Array.of(3));
  expect(frames).toHaveLength(1);
});

it("parses what a program printed before an interrupt in every frame, for longer in each, until it has caught up", () => {
  const { frames, clock, wait } = stubFrames();
  const written: number[] = [];
  const pump = new OutputPump({
    write(slice, onParsed) {
      written.push(slice.at(-1) ?? 0);
      clock.now += 1;
      onParsed?.();
    },
  });
  /** How long the frame asked for parses. */
  const parseFrame = () => {
    const began = clock.now;
    frames.shift()?.();
    return clock.now - began;
  };

  pump.push(new Uint8Array(2 ** 20));
  expect(parseFrame()).toBe(1 + 4);
  pump.discardWaiting();
  // The rest of the flood comes after the interrupt, the prompt behind it.
  pump.push(new Uint8Array(2 ** 18));
  pump.push(Uint8Array.of(1));
  const times: number[] = [];
  while (frames.length > 0) times.push(parseFrame());
  expect(written.at(-1)).toBe(1);
  expect(times.length).toBeGreaterThan(1);
  expect(times.slice(0, -1).every((time) => time === 1 + 8)).toBe(true);
  // Once caught up, a flood is a flood again.
  const pacedAsAFlood = () => {
    expect(parseFrame()).toBe(1 + 4);
    // The next, 25 ms after that frame's parsing began.
    wait(19);
    expect(frames).toHaveLength(0);
    wait(1);
    expect(frames).toHaveLength(1);
  };
  pump.push(new Uint8Array(2 ** 20));
  pacedAsAFlood();
  // So it is half a second after an interrupt that the program took no notice of.
  pump.discardWaiting();
  pump.push(new Uint8Array(2 ** 26));
  const interrupted = clock.now;
  while (clock.now - interrupted < 500) expect(parseFrame()).toBe(1 + 8);
  wait(25);
  pacedAsAFlood();
});

it("drops what waits to be parsed when told, without acknowledging it, and goes on with what follows", () => {
  const { frames } = stubFrames();
  const written: number[] = [];
  const acknowledged: number[] = [];
  const pump = new OutputPump({
    write(slice, onParsed) {
      written.push(...slice);
      onParsed?.();
    },
  });
  const acknowledge = (bytes: number) => acknowledged.push(bytes);

  pump.push(Uint8Array.of(1, 2), acknowledge);
  frames.shift()?.();
  pump.push(Uint8Array.of(3, 4, 5), acknowledge);
  pump.push(Uint8Array.of(6), acknowledge);
  expect(pump.discardWaiting()).toBe(4);
  pump.push(Uint8Array.of(7), acknowledge);
  frames.shift()?.();
  expect(written).toEqual([1, 2, 7]);
  expect(acknowledged).toEqual([2, 1]);
  expect(pump.discardWaiting()).toBe(0);
});
