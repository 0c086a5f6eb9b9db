interface TokenCounts {
  promptTokens?: unknown;
  inputTokens?: unknown;
  outputTokens?: unknown;
  cacheReadTokens?: unknown;
  cacheWriteTokens?: unknown;
}

export const wholeCount = (value: unknown) =>
  typeof value === "number" && Number.isFinite(value) ? Math.max(0, Math.round(value)) : 0;

/** Splits the prompt into what the cache served, what it stored and the rest, so that the parts add up. */
export function tokenBreakdown(counts: TokenCounts) {
  const prompt = wholeCount(counts.promptTokens ?? counts.inputTokens);
  const output = wholeCount(counts.outputTokens);
  const cacheRead = Math.min(wholeCount(counts.cacheReadTokens), prompt);
  const cacheWrite = Math.min(wholeCount(counts.cacheWriteTokens), prompt - cacheRead);
  return {
    prompt,
    cacheRead,
    cacheWrite,
    input: prompt - cacheRead - cacheWrite,
    output,
    total: prompt + output,
  };
}
