// The style, numbers and SVG pieces that every kind of chart is made of.

export const CHART_WIDTH = 720;
export const CHART_HEIGHT = 420;
export const CHART_FONT = "Noto Sans, Arial, Helvetica, sans-serif";
export const INK = "#222222";
export const MUTED = "#666666";
export const GRID = "#DDDDDD";
export const WHITE = "#ffffff";

const SERIES_COLORS = [
  "#0072B2",
  "#E69F00",
  "#009E73",
  "#D55E00",
  "#CC79A7",
  "#56B4E9",
  "#F0E442",
  "#000000",
];
const ESCAPES: Record<string, string> = { "&": "&amp;", "<": "&lt;", ">": "&gt;", '"': "&quot;" };

type Attributes = Record<string, string | number>;

export const seriesColor = (index: number) => SERIES_COLORS[index % SERIES_COLORS.length] ?? INK;

export function chartNumber(value: number): string {
  const rounded = (number: number, decimals: number) => String(Number(number.toFixed(decimals)));
  const size = Math.abs(value);
  if (size >= 1_000_000) return `${rounded(value / 1_000_000, 1)}M`;
  if (size >= 10_000) return `${rounded(value / 1000, 1)}k`;
  return Number.isInteger(value) ? value.toLocaleString("en-US") : rounded(value, size < 1 ? 3 : 2);
}

/** About five round steps that cover the values. */
export function axisTicks(values: number[]): number[] {
  let [min, max] = values.length > 0 ? [Math.min(...values), Math.max(...values)] : [0, 0];
  if (min === max) [min, max] = [min - (Math.abs(min) || 1), max + (Math.abs(max) || 1)];
  const rawStep = (max - min) / 5;
  const power = 10 ** Math.floor(Math.log10(rawStep));
  const step = power * ([1, 2, 5].find((factor) => factor >= rawStep / power) ?? 10);
  const first = Math.floor(min / step);
  const length = Math.ceil(max / step) - first + 1;
  return Array.from({ length }, (_, index) => Number(((first + index) * step).toFixed(10)));
}

export function element(name: string, attributes: Attributes, content = ""): string {
  const written = Object.entries(attributes).map(
    ([key, value]) => `${key}="${typeof value === "number" ? value.toFixed(1) : value}"`,
  );
  return `<${name} ${written.join(" ")}>${content}</${name}>`;
}

export function label(text: string, x: number, y: number, size: number, extra: Attributes = {}): string {
  const escaped = text.replace(/[&<>"]/g, (character) => ESCAPES[character] ?? "");
  const style = { "font-family": CHART_FONT, "font-size": size, fill: INK, "text-anchor": "middle" };
  return element("text", { x, y, ...style, ...extra }, escaped);
}

export function legendItem(name: string, index: number, x: number, y: number, size: number): string {
  const swatch = element("rect", { x, y: y - 12, width: 14, height: 14, rx: 2, fill: seriesColor(index) });
  return swatch + label(name, x + 20, y, size, { "text-anchor": "start" });
}
