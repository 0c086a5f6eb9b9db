// How full the model's context is, and with what.
import type { ContextCategory, ContextSnapshot } from "@/lib/platform/ipc";
import { rounded } from "@/lib/base/wording";

export const DEFAULT_WINDOW = 200_000;
export const COMPACT_FROM_PERCENT = 50;

const FIRST_ROWS = [
  "messages",
  "tool_results",
  "system_tools",
  "mcp_tools",
  "system_prompt",
  "skills",
  "memory_files",
  "engine_overhead",
];
const LAST_ROWS = ["autocompact_buffer", "free_space"];
const HIDDEN_WHEN_EMPTY = ["engine_overhead", "tool_results", "mcp_tools", "skills", "memory_files"];
const COLOR_NAMES = new Map(
  Object.entries({
    subagents: "subagents",
    subagent_definitions: "subagents",
    autocompact_buffer: "buffer",
    free_space: "free",
  }),
);
const MIN_BAR_PERCENT = 0.8;

export type ContextLevel = "normal" | "warn" | "danger";

export interface ContextRow extends ContextCategory {
  percent: number;
  color: string;
}

export interface ContextReport {
  used: number;
  usedPercent: number;
  level: ContextLevel;
  authoritative: boolean;
  window: number;
  windowEstimated: boolean;
  untilAutocompact?: number;
  rows: ContextRow[];
  notLoaded: ContextCategory[];
}

const colorOf = (id: string) =>
  `var(--ctx-${FIRST_ROWS.includes(id) ? id.replace("_", "-") : (COLOR_NAMES.get(id) ?? "other")})`;

function rowOrder({ id }: ContextCategory): number {
  return FIRST_ROWS.includes(id) ? FIRST_ROWS.indexOf(id) : FIRST_ROWS.length + 1 + LAST_ROWS.indexOf(id);
}

export function contextReport(
  snapshot: ContextSnapshot | undefined,
  fallbackWindow = DEFAULT_WINDOW,
): ContextReport {
  const { used = 0, categories = [], autocompactAt = 0, authoritative = false } = snapshot ?? {};
  const window = snapshot?.window || fallbackWindow;
  const usedPercent = (used / window) * 100;
  const notLoaded = categories.filter(({ id }) => /^(deferred|not_loaded)/.test(id));
  const shown = categories.filter(
    (row) => !notLoaded.includes(row) && (row.tokens > 0 || !HIDDEN_WHEN_EMPTY.includes(row.id)),
  );
  if (!shown.some(({ id }) => id === "free_space")) {
    const buffer = shown.find(({ id }) => id === "autocompact_buffer")?.tokens ?? 0;
    shown.push({
      id: "free_space",
      label: "Free space",
      tokens: Math.max(0, window - used - buffer),
      estimated: true,
    });
  }
  return {
    used,
    usedPercent,
    level: usedPercent >= 95 ? "danger" : usedPercent >= 80 ? "warn" : "normal",
    authoritative,
    window,
    windowEstimated: !snapshot?.window || snapshot.windowEstimated,
    untilAutocompact: autocompactAt > 0 ? Math.max(0, autocompactAt - used) : undefined,
    notLoaded,
    rows: shown
      .sort((a, b) => rowOrder(a) - rowOrder(b))
      .map((row) => ({
        ...row,
        items: row.id === "system_tools" ? undefined : row.items,
        percent: (row.tokens / window) * 100,
        color: colorOf(row.id),
      })),
  };
}

/** The width of each row in the bar. A tiny row is widened until it can be seen, at the others' cost. */
export function barWidths({ rows, window }: ContextReport): number[] {
  const sum = (values: number[]) => values.reduce((total, value) => total + value, 0);
  const whole = Math.max(window, sum(rows.map((row) => row.tokens)));
  const shares = rows.map((row) => (row.tokens / whole) * 100);
  const isTiny = (share: number) => share > 0 && share < MIN_BAR_PERCENT;
  const room = 100 - shares.filter(isTiny).length * MIN_BAR_PERCENT;
  const scale = Math.min(1, room / sum(shares.filter((share) => !isTiny(share))));
  return shares.map((share) => (isTiny(share) ? MIN_BAR_PERCENT : share * scale));
}

export function formatTokens(tokens: number): string {
  if (tokens < 1000) return String(Math.max(0, Math.round(tokens)));
  return tokens >= 999_500 ? `${rounded(tokens / 1e6, 2)}M` : `${rounded(tokens / 1000, 1)}k`;
}

export const formatPercent = (percent: number) =>
  percent > 0 && percent < 0.1 ? "<0.1%" : `${rounded(percent, 1)}%`;

export const approximately = (estimated: boolean, tokens: number) =>
  (estimated ? "~" : "") + formatTokens(tokens);
