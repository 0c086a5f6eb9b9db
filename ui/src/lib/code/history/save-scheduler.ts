import { clamp } from "@/lib/base/numbers";

const MIN_DELAY_MS = 500;
const MAX_DELAY_MS = 5000;
/** A save that blocks the page may take up a twentieth of its time. */
const DELAY_PER_BLOCKED_MS = 20;

/** Decides when a save runs: a while after a change, and never two at once. */
export class SaveScheduler {
  private readonly save: () => Promise<void>;
  private delay = MIN_DELAY_MS;
  private timer: ReturnType<typeof setTimeout> | undefined;
  private last: Promise<void> = Promise.resolve();
  private isWaiting = false;

  constructor(save: () => Promise<void>) {
    this.save = save;
  }

  schedule(): void {
    this.timer ??= setTimeout(() => void this.flush(), this.delay);
  }

  /** Saves as soon as the save under way has ended, and resolves when that is done. */
  flush(): Promise<void> {
    this.cancel();
    if (this.isWaiting) return this.last;
    this.isWaiting = true;
    const next = () => {
      this.isWaiting = false;
      return this.save();
    };
    this.last = this.last.then(next, next);
    return this.last;
  }

  cancel(): void {
    clearTimeout(this.timer);
    this.timer = undefined;
  }

  /** Runs work that blocks the page, and spaces the next saves out by how long it took. */
  blocking(work: () => void): void {
    const start = performance.now();
    work();
    this.delay = clamp(
      Math.round((performance.now() - start) * DELAY_PER_BLOCKED_MS),
      MIN_DELAY_MS,
      MAX_DELAY_MS,
    );
  }
}
