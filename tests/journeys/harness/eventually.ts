import { setTimeout as sleep } from "node:timers/promises";

const PATIENCE_MS = 45_000;

/**
 * Tries `probe` until it gives something truthy without throwing. For state that announces no change. A shorter
 * patience is for what a person expects at once, which a slower path would give only much later.
 */
export async function eventually<T>(
  what: string,
  probe: () => T | Promise<T>,
  patienceMs = PATIENCE_MS,
): Promise<NonNullable<T>> {
  const deadline = Date.now() + patienceMs;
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
