/** More than the emulator gets through in a moment. Beyond it, a flood would only delay what follows it. */
const MAX_WAITING_BYTES = 512 * 1024;
/** The emulator yields to the page only between writes, so no write may take it long. */
const SLICE_BYTES = 2048;

function slices(bytes: Uint8Array): Uint8Array[] {
  const length = Math.ceil(bytes.length / SLICE_BYTES);
  return Array.from({ length }, (_, at) => bytes.subarray(at * SLICE_BYTES, (at + 1) * SLICE_BYTES));
}

interface Screen {
  write(data: Uint8Array, onParsed?: () => void): void;
}

/** Hands output to an emulator once per displayed frame, and never faster than it is parsed. */
export class OutputPump {
  private pending: Uint8Array[] = [];
  private pendingBytes = 0;
  private rafId = 0;
  private parsing = false;

  constructor(private readonly screen: Screen) {}

  /** Answers how many older bytes were dropped to make room. */
  push(bytes: Uint8Array): number {
    this.pending.push(bytes);
    this.pendingBytes += bytes.length;
    const before = this.pendingBytes;
    while (this.pendingBytes > MAX_WAITING_BYTES && this.pending.length > 1)
      this.pendingBytes -= this.pending.shift()?.length ?? 0;
    this.schedule();
    return before - this.pendingBytes;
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
    const chunks = this.pending.flatMap(slices);
    this.pending = [];
    this.pendingBytes = this.rafId = 0;
    this.parsing = chunks.length > 0;
    const resume = () => {
      this.parsing = false;
      this.schedule();
    };
    for (const chunk of chunks) this.screen.write(chunk, chunk === chunks.at(-1) ? resume : undefined);
  }
}
