/** The emulator yields to the page only between writes, so no write may take it long. */
const SLICE_BYTES = 2048;
/**
 * Beyond this much output that the emulator has not yet parsed, the back end keeps the rest: a flood would only
 * delay what follows it, and there the oldest can be dropped and counted.
 */
const HOLD_BYTES = 256 * 1024;
const RELEASE_BYTES = HOLD_BYTES / 4;

function slices(bytes: Uint8Array): Uint8Array[] {
  const length = Math.ceil(bytes.length / SLICE_BYTES);
  return Array.from({ length }, (_, at) => bytes.subarray(at * SLICE_BYTES, (at + 1) * SLICE_BYTES));
}

interface Screen {
  write(data: Uint8Array, onParsed?: () => void): void;
}

/**
 * Hands every byte of output to an emulator, once per displayed frame and never faster than it is parsed.
 * `hold` is told when the output comes faster than that, and when it may come again.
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
    const chunks = this.pending.flatMap(slices);
    this.pending = [];
    this.rafId = 0;
    this.parsing = chunks.length > 0;
    chunks.forEach((chunk, at) =>
      this.screen.write(chunk, () => {
        this.count(-chunk.length);
        if (at < chunks.length - 1) return;
        this.parsing = false;
        this.schedule();
      }),
    );
  }
}
