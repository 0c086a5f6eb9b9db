/** Runs `work` now and then at every interval, ignoring its failures, until the returned function is called. */
export function repeat(intervalMs: number, work: () => Promise<unknown>): () => void {
  const attempt = () => void work().catch(() => {});
  const timer = setInterval(attempt, intervalMs);
  attempt();
  return () => clearInterval(timer);
}
