const SERIES_COLORS = [
  "#3b82f6",
  "#22c55e",
  "#f59e0b",
  "#a855f7",
  "#ef4444",
  "#14b8a6",
  "#ec4899",
  "#84cc16",
];

export const seriesColor = (index: number) => SERIES_COLORS[index % SERIES_COLORS.length];
