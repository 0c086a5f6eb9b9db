// The account's use of tokens, and what it cost.
import { serviceJson } from "@/lib/platform/cloud";

export interface UsageDay {
  date: string;
  dailyTotal: number;
  cumulativeTotal: number;
  dailyByModel: Record<string, number>;
  cumulativeByModel: Record<string, number>;
}
export interface UsageChartSeries {
  groupBy: "model" | "feature";
  models: { key: string; label: string }[];
  days: UsageDay[];
  todayDate: string;
}
export interface UsageEvent {
  id: string;
  feature: string;
  model: string;
  modelTitle?: string;
  parts?: { feature: string; costUsdMicros: number }[];
  surface: string;
  inputTokens?: number;
  outputTokens?: number;
  cacheReadTokens?: number;
  cacheWriteTokens?: number;
  savedTokens?: number;
  costUsdMicros: number;
  createdAt: string;
}

const FEATURE_LABELS: Record<string, string> = {
  chat: "Chat",
  webSearch: "Web search",
  imageGenerate: "Image generation",
  voice: "Voice",
  code_interpreter: "Code run",
};
const SURFACE_LABELS: Record<string, string> = {
  zuvo_web: "Web app",
  zuvo_desktop: "Desktop app",
  agent_desktop: "Desktop coding agent",
  workflow: "Workflow automation",
};

export const featureLabel = (key: string) => FEATURE_LABELS[key] ?? key;
export const surfaceLabel = (key: string) => SURFACE_LABELS[key] ?? key;
export const loadUsageChart = (groupBy: UsageChartSeries["groupBy"]) =>
  serviceJson<UsageChartSeries>(`/usage/me/chart?scope=billing&groupBy=${groupBy}`);
export const loadUsageHistory = (page: number, limit: number) =>
  serviceJson<{ items: UsageEvent[]; page?: number; total?: number; totalPages?: number }>(
    `/usage/me/history?page=${page}&limit=${limit}`,
  );

/** In US dollars, as the service recorded it and as a message's figures show it. */
export function formatCost(usdMicros: number): string {
  const dollars = usdMicros / 1_000_000;
  return dollars > 0 && dollars < 0.00005
    ? "<$0.0001"
    : `$${dollars.toLocaleString("en-US", { minimumFractionDigits: 4, maximumFractionDigits: 4 })}`;
}

export function formatTokens(tokens: number, decimals = 1): string {
  if (tokens >= 1e6) return `${(tokens / 1e6).toFixed(decimals)}M`;
  return tokens >= 1000
    ? `${(tokens / 1000).toFixed(tokens >= 10_000 ? 0 : decimals)}K`
    : String(Math.round(tokens));
}

export function tokenBreakdown(event: UsageEvent) {
  const whole = (count = 0) => (count > 0 ? Math.floor(count) : 0);
  const [allInput, output, saved] = [
    whole(event.inputTokens),
    whole(event.outputTokens),
    whole(event.savedTokens),
  ];
  const cacheRead = Math.min(whole(event.cacheReadTokens), allInput);
  const cacheWrite = Math.min(whole(event.cacheWriteTokens), allInput - cacheRead);
  const optimizedPercent =
    cacheRead + saved > 0 ? Math.round(((cacheRead + saved) / (allInput + saved)) * 100) : undefined;
  return {
    cacheRead,
    cacheWrite,
    saved,
    input: allInput - cacheRead - cacheWrite,
    output,
    total: allInput + output,
    optimizedPercent,
  };
}
