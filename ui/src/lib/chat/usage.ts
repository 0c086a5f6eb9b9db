import type { ChatUsage } from "@/lib/platform/cloud";
import { tokenBreakdown, wholeCount } from "@/lib/base/token-breakdown";

/** How much of a reply's prompt was saved. A first reply has no cache to read, so only compression counts there. */
export function optimizedUsage(usage: ChatUsage, isFirstReply: boolean) {
  const { prompt, cacheRead, cacheWrite, input, output, total } = tokenBreakdown(usage);
  const saved = wholeCount(usage.savedTokens);
  // The cache cannot serve more than the prompt, so the prompt and the saved tokens are above 0 too.
  if (cacheRead + saved === 0 || (isFirstReply && saved === 0)) return undefined;
  const percent = Math.round(((cacheRead + saved) / (prompt + saved)) * 100);
  const counts = {
    "Cache Read": cacheRead,
    "Cache Write": cacheWrite,
    "Zuvo Compressed": saved,
    Input: input,
    Output: output,
    Total: total,
  };
  return {
    label: `${percent}% Token Optimized`,
    rows:
      total === 0
        ? undefined
        : Object.entries(counts).map(([label, count]) => ({ label, value: count.toLocaleString("en-US") })),
  };
}
