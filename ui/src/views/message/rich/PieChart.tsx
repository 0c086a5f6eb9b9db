import { useState } from "react";
import { type ChartSpec, shortNumber } from "@/lib/rich-blocks/chart";
import { seriesColor } from "./series-color";

const RADIUS = 100;
const HOLE_RADIUS = 58;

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

  // Each slice is a dash of one thick circle, which also draws a slice that is the whole.
  return (
    <div className="rich-row">
      <svg
        className="chart-pie"
        viewBox="-150 -110 300 220"
        role="img"
        aria-label={spec.title || "Pie chart"}
      >
        {slices.map(({ value, before }, index) => (
          <circle
            key={index}
            r={(RADIUS + hole) / 2}
            fill="none"
            stroke={seriesColor(index)}
            strokeWidth={RADIUS - hole}
            pathLength={100}
            strokeDasharray={`${(value / total) * 100} 100`}
            transform={`rotate(${(before / total) * 360 - 90})`}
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
