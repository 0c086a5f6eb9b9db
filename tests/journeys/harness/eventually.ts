import { setTimeout as sleep } from "node:timers/promises";

const PATIENCE_MS = 45_000;

/** Tries `probe` until it gives something truthy without throwing. For state that announces no change. */
export async function eventually<T>(what: string, probe: () => T | Promise<T>): Promise<NonNullable<T>> {
  const deadline = Date.now() + PATIENCE_MS;
  let cause: unknown;
  while (Date.now() < deadline) {
    try {
      const value = await probe();
      if (value) return value;
    } catch (error) {
      cause = error;
    }
    await sleep(40);
  }
  throw new Error(`Gave up waiting for ${what}`, { cause });
}
