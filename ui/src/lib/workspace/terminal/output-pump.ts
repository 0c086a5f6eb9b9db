/** The emulator yields to the page only between writes, so no write may take it long. */
const SLICE_BYTES = 2048;
/** Parsing beyond this in one frame would leave too little of it for drawing. */
const FRAME_BUDGET_MS = 6;

interface Screen {
  write(data: Uint8Array, onParsed?: () => void): void;
}

/** Told how many bytes of what came with it the emulator has parsed. */
export type Acknowledge = (bytes: number) => void;

interface Chunk {
  bytes: Uint8Array;
  acknowledge: Acknowledge;
}

/**
 * Hands every byte of output to an emulator, in order: each displayed frame as much as it parses in a share of
 * the frame. After each frame it acknowledges what was parsed, so that the back end sends what follows while the
 * page still has the rest to parse, and no more.
 */
export class OutputPump {
  private pending: Chunk[] = [];
  private rafId = 0;
  private parsing = false;

  constructor(private readonly screen: Screen) {}

  push(bytes: Uint8Array, acknowledge: Acknowledge = () => {}): void {
    this.pending.push({ bytes, acknowledge });
    this.schedule();
  }

  stop(): void {
    cancelAnimationFrame(this.rafId);
    this.pending = [];
  }

  private schedule(): void {
    if (!this.rafId && !this.parsing && this.pending.length > 0)
      this.rafId = requestAnimationFrame(() => this.flush());
  }

  private flush(): void {
    this.rafId = 0;
    this.parsing = true;
    const parsed = new Map<Acknowledge, number>();
    const finish = () => {
      parsed.forEach((bytes, acknowledge) => acknowledge(bytes));
      this.parsing = false;
      this.schedule();
    };
    let began: number | undefined;
    const writeNext = () => {
      const chunk = this.take();
      if (!chunk) return finish();
      this.screen.write(chunk.bytes, () => {
        parsed.set(chunk.acknowledge, (parsed.get(chunk.acknowledge) ?? 0) + chunk.bytes.length);
        began ??= performance.now();
        if (performance.now() - began < FRAME_BUDGET_MS) writeNext();
        else finish();
      });
    };
    writeNext();
  }

  private take(): Chunk | undefined {
    const first = this.pending.shift();
    if (!first || first.bytes.length <= SLICE_BYTES) return first;
    this.pending.unshift({ ...first, bytes: first.bytes.subarray(SLICE_BYTES) });
    return { ...first, bytes: first.bytes.subarray(0, SLICE_BYTES) };
  }
}
