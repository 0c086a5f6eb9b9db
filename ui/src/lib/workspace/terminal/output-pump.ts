/**
 * The emulator yields to the page only between writes, so no write may take it long. How many bytes it parses
 * in that time depends on the output: short lines cost it more than long ones.
 */
const SLICE_MS = 2;
const FIRST_SLICE_BYTES = 2048;
const LEAST_SLICE_BYTES = 256;
const MOST_SLICE_BYTES = 16_384;
/**
 * Parsing beyond this in one frame would leave too little of it for drawing. It is timed from the end of the
 * first slice and may be overrun by the last, so a frame's parsing takes up to twice as long.
 */
const FRAME_BUDGET_MS = 4;
/**
 * The page takes a person's keys one at a time, each in a turn of its own, so while they type or click it
 * parses less at a time and their keys wait less.
 */
const INPUT_BUDGET_MS = 2;
/**
 * A frame in which the emulator has parsed output is a long one, as it then draws its rows anew. While a person
 * types or clicks elsewhere it parses at most once in this time, and the frames between are quick: their keys
 * are taken in those.
 */
const INPUT_FLUSH_INTERVAL_MS = 100;
/**
 * Parsing and drawing a flood in every frame would fill the page's every turn, and keys would wait behind
 * them. While output comes faster than the emulator parses it, it parses at most once in this time: every other
 * frame, which is as often as anyone can follow a flood.
 */
const FLOOD_FLUSH_INTERVAL_MS = 25;
/**
 * What a program printed before an interrupt took it, and the kernel still held, comes after the interrupt,
 * and the prompt comes behind it: the person waits for that prompt, so it is parsed in every frame and with a
 * larger share of it until the emulator has caught up.
 */
const CATCH_UP_BUDGET_MS = 8;
/** A program that takes no notice of the interrupt floods on: from then on, its output is a flood again. */
const CATCH_UP_LASTS_MS = 500;

interface Screen {
  write(data: Uint8Array, onParsed?: () => void): void;
}

/** Told how many bytes of what came with it the emulator has parsed. */
export type Acknowledge = (bytes: number) => void;

/**
 * What goes on the screen before a chunk's bytes, if anything: asked for when all that came before them has
 * been parsed, so that it can depend on where that left the cursor.
 */
export type Lead = () => Uint8Array | undefined;

interface Chunk {
  bytes: Uint8Array;
  acknowledge: Acknowledge;
  lead?: Lead;
}

function withLead(lead: Uint8Array | undefined, bytes: Uint8Array): Uint8Array {
  if (!lead) return bytes;
  const joined = new Uint8Array(lead.length + bytes.length);
  joined.set(lead);
  joined.set(bytes, lead.length);
  return joined;
}

/**
 * Hands every byte of output to an emulator, in order: each displayed frame as much as it parses in a share of
 * the frame, in slices as large as it parses in a moment. After each frame it acknowledges what was parsed, so
 * that the back end sends what follows while the page still has the rest to parse, and no more.
 */
export class OutputPump {
  private pending: Chunk[] = [];
  private rafId = 0;
  private timer: ReturnType<typeof setTimeout> | undefined;
  private lastFlush = -Infinity;
  private parsing = false;
  /** The last frame's share of parsing left output waiting. */
  private behind = false;
  /** Output came after an interrupt, and the emulator has not yet parsed all of it. */
  private catchingUp = false;
  private catchUpEnds = -Infinity;
  private sliceBytes = FIRST_SLICE_BYTES;

  constructor(
    private readonly screen: Screen,
    private readonly personIsActive: () => boolean = () => false,
  ) {}

  push(bytes: Uint8Array, acknowledge: Acknowledge = () => {}, lead?: Lead): void {
    this.pending.push({ bytes, acknowledge, lead });
    this.schedule();
  }

  /**
   * Forgets what is waiting to be parsed, and answers how many bytes that was. It is not acknowledged: a
   * sender that marks where its output became void no longer waits for it.
   */
  discardWaiting(): number {
    const discarded = this.pending.reduce((sum, chunk) => sum + chunk.bytes.length, 0);
    this.pending = [];
    // What comes next, such as the prompt after an interrupt, is no flood and goes in the next frame.
    this.behind = false;
    this.catchingUp = true;
    this.catchUpEnds = performance.now() + CATCH_UP_LASTS_MS;
    clearTimeout(this.timer);
    this.timer = undefined;
    return discarded;
  }

  stop(): void {
    cancelAnimationFrame(this.rafId);
    clearTimeout(this.timer);
    this.pending = [];
  }

  private schedule(): void {
    if (this.rafId || this.timer !== undefined || this.parsing || this.pending.length === 0) return;
    const interval = this.personIsActive()
      ? INPUT_FLUSH_INTERVAL_MS
      : this.behind && !this.catchingUp
        ? FLOOD_FLUSH_INTERVAL_MS
        : 0;
    const wait = this.lastFlush + interval - performance.now();
    if (wait > 0) {
      this.timer = setTimeout(() => {
        this.timer = undefined;
        this.schedule();
      }, wait);
    } else {
      this.rafId = requestAnimationFrame(() => this.flush());
    }
  }

  private flush(): void {
    this.rafId = 0;
    this.parsing = true;
    this.lastFlush = performance.now();
    const parsed = new Map<Acknowledge, number>();
    const finish = () => {
      parsed.forEach((bytes, acknowledge) => acknowledge(bytes));
      this.parsing = false;
      this.behind = this.pending.length > 0;
      this.catchingUp &&= this.behind && performance.now() < this.catchUpEnds;
      this.schedule();
    };
    const budget = this.personIsActive()
      ? INPUT_BUDGET_MS
      : this.catchingUp
        ? CATCH_UP_BUDGET_MS
        : FRAME_BUDGET_MS;
    // The first write waits for the emulator's turn, so the time is taken from its end.
    let began: number | undefined;
    let timedBytes = 0;
    const writeNext = () => {
      const chunk = this.take();
      if (!chunk) return finish();
      this.screen.write(withLead(chunk.lead?.(), chunk.bytes), () => {
        parsed.set(chunk.acknowledge, (parsed.get(chunk.acknowledge) ?? 0) + chunk.bytes.length);
        const now = performance.now();
        if (began === undefined) began = now;
        else timedBytes += chunk.bytes.length;
        if (now - began < budget) return writeNext();
        // A short budget is too short to time.
        if (budget === FRAME_BUDGET_MS) this.learnSpeed(timedBytes, now - began);
        finish();
      });
    };
    writeNext();
  }

  private learnSpeed(bytes: number, milliseconds: number): void {
    const fitting = Math.round((bytes / milliseconds) * SLICE_MS);
    this.sliceBytes = Math.min(MOST_SLICE_BYTES, Math.max(LEAST_SLICE_BYTES, fitting));
  }

  private take(): Chunk | undefined {
    const first = this.pending.shift();
    if (!first || first.bytes.length <= this.sliceBytes) return first;
    this.pending.unshift({ ...first, bytes: first.bytes.subarray(this.sliceBytes), lead: undefined });
    return { ...first, bytes: first.bytes.subarray(0, this.sliceBytes) };
  }
}
