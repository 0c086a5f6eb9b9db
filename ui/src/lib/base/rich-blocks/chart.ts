import { asList, asNumber, asRecord, type JsonRecord, oneOf } from "@/lib/base/json";
import { rounded } from "@/lib/base/wording";
import { evaluate } from "./expression";

const DATA_KINDS = ["line", "area", "bar", "hbar", "pie", "donut", "scatter"] as const;
const SAMPLES = 161;
const MAX_MAGNITUDE = 1e7;

export type Point = [x: number, y: number];

export interface Series {
  name: string;
  values: (number | undefined)[];
  points: Point[];
}

export interface ChartSpec {
  kind: (typeof DATA_KINDS)[number] | "xyline";
  title: string;
  xLabel: string;
  yLabel: string;
  unit: string;
  x: string[];
  series: Series[];
  shade?: Point;
}

/** A text or a number as text, cut to a length. Anything else is empty. */
export const textOf = (value: unknown, limit = 2000) =>
  typeof value === "string" || typeof value === "number" ? String(value).slice(0, limit) : "";

function pointOf(value: unknown): Point[] {
  const { x, y, from, to } = asRecord(value);
  const [first, second] = (Array.isArray(value) ? value : [x ?? from, y ?? to]).map(asNumber);
  return first === undefined || second === undefined ? [] : [[first, second]];
}

function sampledFunctions(source: JsonRecord): Series[] {
  const [from, to] = [asNumber(source.xMin) ?? -10, asNumber(source.xMax) ?? 10];
  if (to <= from) return [];
  const functions = Array.isArray(source.functions)
    ? source.functions
    : [{ name: "f(x)", expr: source.expr }];
  const xs = Array.from({ length: SAMPLES }, (_, index) => from + ((to - from) * index) / (SAMPLES - 1));
  return functions
    .slice(0, 4)
    .map(asRecord)
    .map(({ name, expr }, index) => ({
      name: textOf(name, 40) || `f${index + 1}(x)`,
      values: [],
      points: xs
        .map((x): Point => [x, evaluate(textOf(expr, 200), { x })])
        .filter(([, y]) => Math.abs(y) < MAX_MAGNITUDE),
    }))
    .filter((series) => series.points.length >= 2);
}

function dataSeries(source: JsonRecord): Series[] {
  return asList(source.series)
    .slice(0, 8)
    .map(asRecord)
    .map(({ name, values, points }, index) => ({
      name: textOf(name, 40) || `Series ${index + 1}`,
      values: asList(values).slice(0, 60).map(asNumber),
      points: asList(points).slice(0, 200).flatMap(pointOf),
    }))
    .filter((series) => series.points.length > 0 || series.values.some((value) => value !== undefined));
}

export function readChart(value: unknown): ChartSpec | undefined {
  const source = asRecord(value);
  const kind = source.kind ?? source.type;
  const isPlot = kind === "function";
  const series = isPlot ? sampledFunctions(source) : dataSeries(source);
  if (series.length === 0) return undefined;
  return {
    kind: isPlot ? "xyline" : (oneOf(kind, DATA_KINDS) ?? "bar"),
    title: textOf(source.title, 120),
    xLabel: textOf(source.xLabel, 60),
    yLabel: textOf(source.yLabel, 60),
    unit: textOf(source.unit, 8),
    x: asList(source.x)
      .slice(0, 60)
      .map((label) => textOf(label, 40)),
    series,
    shade: isPlot ? pointOf(source.shade)[0] : undefined,
  };
}

/** About `count` round values that enclose all of `values`. */
export function axisTicks(values: number[], count: number): number[] {
  let [low, high] = values.length > 0 ? [Math.min(...values), Math.max(...values)] : [0, 1];
  if (low === high) [low, high] = [Math.min(low, 0), Math.max(high, low < 0 ? 0 : 1)];
  const rough = high / count - low / count;
  const power = 10 ** Math.floor(Math.log10(rough));
  const step = ([1, 2, 5].find((factor) => factor * power >= rough) ?? 10) * power;
  const first = Math.floor(low / step);
  const length = Math.min(Math.ceil(high / step) - first + 1, 2 * count + 2);
  return Array.from({ length }, (_, index) => (first + index) * step);
}

export function shortNumber(value: number): string {
  const size = Math.abs(value);
  if (size >= 1e9) return `${rounded(value / 1e9, 1)}B`;
  if (size >= 1e6) return `${rounded(value / 1e6, 1)}M`;
  return size >= 1e4 ? `${rounded(value / 1e3, 1)}K` : rounded(value, 2);
}
