// Bar, line and scatter charts.
import type { ChartSeries, ChartSpec } from "../model";
import {
  axisTicks,
  chartNumber,
  element,
  GRID,
  INK,
  label,
  legendItem,
  MUTED,
  seriesColor,
  WHITE,
} from "./chart-parts";

const LEGEND_ROW_HEIGHT = 22;
const MOST_LABELLED_BARS = 14;

interface Plot {
  top: number;
  bottom: number;
  left: number;
  right: number;
  y: (value: number) => number;
}

interface Slots {
  count: number;
  width: number;
  centre: (index: number) => number;
}

function scale(ticks: number[], from: number, to: number) {
  const [low = 0, high = 1] = [ticks[0], ticks.at(-1)];
  return (value: number) => from + ((value - low) / (high - low || 1)) * (to - from);
}

const line = (x1: number, y1: number, x2: number, y2: number, stroke = GRID, width = 1) =>
  element("line", { x1, y1, x2, y2, stroke, "stroke-width": width });

function drawLegend(series: ChartSeries[]): { shapes: string[]; extraRows: number } {
  if (series.length === 1 && !series[0]?.name) return { shapes: [], extraRows: 0 };
  let x = 70;
  let row = 0;
  const items = series.map((entry, index) => {
    const name = entry.name || `Series ${index + 1}`;
    const width = 28 + 7.2 * name.length;
    if (x > 70 && x + width > 700) [x, row] = [70, row + 1];
    x += width;
    return { name, x: x - width, row };
  });
  // The last row sits on the usual line: rows below it would fall off the canvas.
  const rowY = (itemRow: number) => 404 - (row - itemRow) * LEGEND_ROW_HEIGHT;
  const shapes = items.map((item, index) => legendItem(item.name, index, item.x, rowY(item.row), 12.5));
  return { shapes, extraRows: row };
}

function drawScatter({ series }: ChartSpec, plot: Plot): string[] {
  const ticks = axisTicks(series.flatMap(({ points }) => points.map(([x]) => x)));
  const x = scale(ticks, plot.left, plot.right);
  const grid = ticks.flatMap((tick) => [
    line(x(tick), plot.top, x(tick), plot.bottom),
    label(chartNumber(tick), x(tick), plot.bottom + 18, 12, { fill: MUTED }),
  ]);
  const dots = series.flatMap(({ points }, index) => {
    const paint = { fill: seriesColor(index), "fill-opacity": "0.85", stroke: WHITE };
    return points.map((point) =>
      element("circle", { cx: x(point[0]), cy: plot.y(point[1]), r: 4.5, ...paint }),
    );
  });
  return [...grid, ...dots];
}

function drawBars({ series }: ChartSpec, plot: Plot, slots: Slots): string[] {
  const width = Math.min(46, (slots.width * 0.72) / series.length);
  const labelled = slots.count * series.length <= MOST_LABELLED_BARS;
  return series.flatMap(({ values }, seriesIndex) =>
    values.flatMap((value, index) => {
      if (value === null) return [];
      const x = slots.centre(index) + (seriesIndex - series.length / 2) * width;
      const y = Math.min(plot.y(value), plot.y(0));
      const height = Math.max(0.5, Math.abs(plot.y(value) - plot.y(0)));
      const fill = seriesColor(seriesIndex);
      const bar = element("rect", { x: x + 1, y, width: Math.max(0.5, width - 2), height, rx: 2, fill });
      const labelY = value < 0 ? y + height + 13 : y - 5;
      return labelled ? [bar, label(chartNumber(value), x + width / 2, labelY, 11)] : [bar];
    }),
  );
}

function drawLines({ series }: ChartSpec, plot: Plot, slots: Slots): string[] {
  return series.flatMap(({ values }, seriesIndex) => {
    const color = seriesColor(seriesIndex);
    const points = values.flatMap((value, index) =>
      value === null
        ? []
        : [{ cx: slots.centre(index), cy: plot.y(value), joined: values[index - 1] != null }],
    );
    const d = points
      .map(({ cx, cy, joined }) => `${joined ? "L" : "M"}${cx.toFixed(1)} ${cy.toFixed(1)}`)
      .join(" ");
    return [
      element("path", { d, fill: "none", stroke: color, "stroke-width": 2.6, "stroke-linejoin": "round" }),
      ...points.map(({ cx, cy }) => element("circle", { cx, cy, r: 3.6, fill: color, stroke: WHITE })),
    ];
  });
}

function drawCategories(spec: ChartSpec, plot: Plot): string[] {
  const count = Math.max(spec.x.length, ...spec.series.map(({ values }) => values.length));
  const width = (plot.right - plot.left) / count;
  const slots: Slots = { count, width, centre: (index) => plot.left + (index + 0.5) * width };
  const every = Math.max(1, Math.ceil((count * 8) / ((plot.right - plot.left) / 7)));
  const labels = spec.x.flatMap((name, index) => {
    const shown = name.length > 14 ? `${name.slice(0, 13)}…` : name;
    return index % every === 0
      ? [label(shown, slots.centre(index), plot.bottom + 18, 12, { fill: MUTED })]
      : [];
  });
  return [...labels, ...(spec.type === "bar" ? drawBars : drawLines)(spec, plot, slots)];
}

function drawAxisLabels({ xLabel, yLabel }: ChartSpec, plot: Plot): string[] {
  const middle = (plot.top + plot.bottom) / 2;
  return [
    xLabel ? label(xLabel, (plot.left + plot.right) / 2, plot.bottom + 40, 13) : "",
    yLabel ? label(yLabel, 18, middle, 13, { transform: `rotate(-90 18 ${middle.toFixed(1)})` }) : "",
  ];
}

export function drawAxisChart(spec: ChartSpec): string[] {
  const isScatter = spec.type === "scatter";
  const legend = drawLegend(spec.series);
  const heights = spec.series.flatMap(({ values, points }) =>
    isScatter ? points.map(([, y]) => y) : values,
  );
  const ticks = axisTicks([0, ...heights.filter((value) => value !== null)]);
  const top = spec.title ? 52 : 24;
  const bottom = 368 - legend.extraRows * LEGEND_ROW_HEIGHT - (spec.xLabel ? 22 : 0);
  const plot: Plot = { top, bottom, left: spec.yLabel ? 76 : 62, right: 696, y: scale(ticks, bottom, top) };
  const valueAxis = ticks.flatMap((tick) => [
    line(plot.left, plot.y(tick), plot.right, plot.y(tick)),
    label(chartNumber(tick), plot.left - 8, plot.y(tick) + 4, 12, { fill: MUTED, "text-anchor": "end" }),
  ]);
  return [
    ...valueAxis,
    line(plot.left, bottom, plot.right, bottom, INK, 1.2),
    ...(isScatter ? drawScatter : drawCategories)(spec, plot),
    ...drawAxisLabels(spec, plot),
    ...legend.shapes,
  ];
}
