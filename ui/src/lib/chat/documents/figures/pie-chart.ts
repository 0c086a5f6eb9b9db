import type { ChartSpec } from "../model";
import { chartNumber, element, label, legendItem, seriesColor, WHITE } from "./chart-parts";

const RADIUS = 140;
const LABEL_RADIUS = 86.8;
const NARROWEST_LABELLED_SLICE = 0.25;

export function drawPie(spec: ChartSpec): string[] {
  const values = (spec.series[0]?.values ?? []).map((value) => Math.max(0, value ?? 0));
  const total = values.reduce((sum, value) => sum + value, 0) || 1;
  const [cx, cy] = [230, spec.title ? 235 : 210];
  const pointAt = (angle: number, radius: number): [number, number] => [
    cx + radius * Math.sin(angle),
    cy - radius * Math.cos(angle),
  ];
  const rimAt = (angle: number) =>
    pointAt(angle, RADIUS)
      .map((coordinate) => coordinate.toFixed(2))
      .join(" ");

  let end = 0;
  const slices = values.flatMap((value, index) => {
    if (value === 0) return [];
    const paint = { fill: seriesColor(index), stroke: WHITE, "stroke-width": 2 };
    if (value === total) return [element("circle", { cx, cy, r: RADIUS, ...paint })];
    const sweep = (value / total) * 2 * Math.PI;
    const start = end;
    end += sweep;
    const arc = `A ${RADIUS} ${RADIUS} 0 ${sweep > Math.PI ? 1 : 0} 1 ${rimAt(end)}`;
    const slice = element("path", { d: `M ${cx} ${cy} L ${rimAt(start)} ${arc} Z`, ...paint });
    if (sweep <= NARROWEST_LABELLED_SLICE) return [slice];
    const [x, y] = pointAt(start + sweep / 2, LABEL_RADIUS);
    const percent = `${Math.round((value / total) * 100)}%`;
    return [slice, label(percent, x, y + 4, 13, { fill: WHITE, "font-weight": "700" })];
  });

  const legend = values.map((value, index) => {
    const name = spec.x[index] ?? `Item ${index + 1}`;
    return legendItem(`${name} (${chartNumber(value)})`, index, 440, 90 + 26 * index, 13);
  });
  return [...slices, ...legend];
}
