/** The emulator yields to the page only between writes, so no write may take it long. */
const SLICE_BYTES = 2048;
/** Parsing beyond this in one frame would leave too little of it for drawing. */
const FRAME_BUDGET_MS = 6;
/**
 * Beyond this much output that the emulator has not yet parsed, the back end keeps the rest: a flood would only
 * delay what follows it, and there the oldest can be dropped and counted.
 */
const HOLD_BYTES = 256 * 1024;
const RELEASE_BYTES = HOLD_BYTES / 4;

interface Screen {
  write(data: Uint8Array, onParsed?: () => void): void;
}

/**
 * Hands every byte of output to an emulator, in order: each displayed frame as much as it parses in a share of
 * the frame. `hold` is told when the output comes faster than that, and when it may come again.
 */
export class OutputPump {
  private pending: Uint8Array[] = [];
  private unparsedBytes = 0;
  private rafId = 0;
  private parsing = false;
  private held = false;

  constructor(
    private readonly screen: Screen,
    private readonly hold: (held: boolean) => void = () => {},
  ) {}

  push(bytes: Uint8Array): void {
    this.pending.push(bytes);
    this.count(bytes.length);
    this.schedule();
  }

  stop(): void {
    cancelAnimationFrame(this.rafId);
    this.pending = [];
  }

  private count(bytes: number): void {
    this.unparsedBytes += bytes;
    const held = this.unparsedBytes > (this.held ? RELEASE_BYTES : HOLD_BYTES);
    if (held !== this.held) this.hold((this.held = held));
  }

  private schedule(): void {
    if (!this.rafId && !this.parsing && this.pending.length > 0)
      this.rafId = requestAnimationFrame(() => this.flush());
  }

  private flush(): void {
    this.rafId = 0;
    this.parsing = true;
    let began: number | undefined;
    const writeNext = () => {
      const chunk = this.take();
      if (!chunk) return void (this.parsing = false);
      this.screen.write(chunk, () => {
        this.count(-chunk.length);
        began ??= performance.now();
        if (performance.now() - began < FRAME_BUDGET_MS) return writeNext();
        this.parsing = false;
        this.schedule();
      });
    };
    writeNext();
  }

  private take(): Uint8Array | undefined {
    const first = this.pending.shift();
    if (!first || first.length <= SLICE_BYTES) return first;
    this.pending.unshift(first.subarray(SLICE_BYTES));
    return first.subarray(0, SLICE_BYTES);
  }
}
