import { useState } from "react";
import { type ChartSpec, shortNumber } from "@/lib/base/rich-blocks/chart";
import { seriesColor } from "./series-color";

const RADIUS = 100;
const HOLE_RADIUS = 58;

/** `from` and `to` are shares of a turn. Each rim is two arcs, since one arc cannot make a whole circle. */
function slicePath(from: number, to: number, hole: number): string {
  const at = (share: number, radius: number) =>
    `${radius * Math.sin(2 * Math.PI * share)} ${-radius * Math.cos(2 * Math.PI * share)}`;
  const rim = (radius: number, clockwise: number, end: number) =>
    [(from + to) / 2, end]
      .map((share) => `A${radius} ${radius} 0 0 ${clockwise} ${at(share, radius)}`)
      .join("");
  return `M${at(from, RADIUS)}${rim(RADIUS, 1, to)}L${at(to, hole)}${rim(hole, 0, from)}Z`;
}

export function PieChart({ spec }: { spec: ChartSpec }) {
  const [hovered, setHovered] = useState<number>();
  let total = 0;
  const slices = (spec.series[0]?.values ?? []).flatMap((value, index) => {
    if (value === undefined || value <= 0) return [];
    total += value;
    return [{ label: spec.x[index] || `Item ${index + 1}`, value, before: total - value }];
  });
  const percent = (value: number) => `${Math.round((value / total) * 100)}%`;
  const hole = spec.kind === "donut" ? HOLE_RADIUS : 0;
  const pointedAt = hovered === undefined ? undefined : slices[hovered];

  return (
    <div className="rich-row">
      <svg
        className="chart-pie"
        viewBox="-150 -110 300 220"
        role="img"
        aria-label={spec.title || "Pie chart"}
      >
        {slices.map(({ value, before }, index) => (
          <path
            key={index}
            d={slicePath(before / total, (before + value) / total, hole)}
            fill={seriesColor(index)}
            opacity={pointedAt && hovered !== index ? 0.5 : 1}
            onMouseEnter={() => setHovered(index)}
            onMouseLeave={() => setHovered(undefined)}
          />
        ))}
        {hole > 0 && (
          <text className="chart-total">
            {pointedAt ? percent(pointedAt.value) : spec.unit + shortNumber(total)}
          </text>
        )}
      </svg>
      <div>
        {slices.map(({ label, value }, index) => (
          <div key={index} className="chart-key">
            <i style={{ background: seriesColor(index) }} />
            {label} {spec.unit}
            {shortNumber(value)} · {percent(value)}
          </div>
        ))}
      </div>
    </div>
  );
}
