import { useState } from "react";
import {
  axisTicks,
  type ChartSpec,
  type Point,
  type Series,
  shortNumber,
} from "@/lib/base/rich-blocks/chart";
import { ellipsize } from "@/lib/base/wording";
import { seriesColor } from "./series-color";

const [WIDTH, HEIGHT, TOP, RIGHT, BOTTOM] = [640, 300, 16, 624, 256];
const BAR_SHARE = 0.72;
const MAX_LABELS = 12;

const scale = (ticks: number[], from: number, to: number) => (value: number) => {
  const [low = 0, high = 1] = [ticks[0], ticks.at(-1)];
  return from + ((value - low) / (high - low)) * (to - from);
};

/** Places a chart's data. A category stands at its index, so all kinds share one pair of scales. */
function layOut({ kind, series, x: labels }: ChartSpec) {
  const numeric = kind === "scatter" || kind === "xyline";
  const sideways = kind === "hbar";
  const pointsOf = ({ points, values }: Series): Point[] =>
    numeric && points.length > 0
      ? points
      : values.flatMap((value, index): Point[] => (value === undefined ? [] : [[index, value]]));
  const data = series.map(pointsOf);
  const count = Math.max(1, ...series.map(({ values }) => values.length));
  const left = sideways ? 96 : 52;

  const baseline = kind === "line" || numeric ? [] : [0];
  const valueTicks = axisTicks([...baseline, ...data.flat().map(([, y]) => y)], 5);
  const domain = numeric
    ? axisTicks(
        data.flat().map(([x]) => x),
        6,
      )
    : [-0.5, count - 0.5];
  const along = sideways ? scale(domain, TOP, BOTTOM) : scale(domain, left, RIGHT);
  const across = sideways ? scale(valueTicks, left, RIGHT) : scale(valueTicks, BOTTOM, TOP);
  const place = (x: number, y: number): Point => (sideways ? [across(y), along(x)] : [along(x), across(y)]);

  const labelOf = (index: number) => labels[index] || String(index + 1);
  const marks = numeric
    ? domain.map((at) => ({ at, text: shortNumber(at) }))
    : Array.from({ length: count }, (_, at) => ({
        at,
        text: ellipsize(labelOf(at), sideways ? 14 : 10),
      })).filter(({ at }) => at % Math.ceil(count / MAX_LABELS) === 0);
  return { numeric, sideways, left, data, domain, valueTicks, marks, place, labelOf };
}

export function AxisChart({ spec }: { spec: ChartSpec }) {
  const [hint, setHint] = useState<string>();
  const { kind, series, unit, shade } = spec;
  const { numeric, sideways, left, data, domain, valueTicks, marks, place, labelOf } = layOut(spec);
  const [first = 0, last = 0, low = 0, high = 0] = [
    domain[0],
    domain.at(-1),
    valueTicks[0],
    valueTicks.at(-1),
  ];
  const path = (points: Point[]) => points.map(([x, y]) => place(x, y).join(",")).join(" ");
  const floor = Math.min(Math.max(0, low), high);
  const area = (points: Point[]) =>
    path([[points[0]?.[0] ?? 0, floor], ...points, [points.at(-1)?.[0] ?? 0, floor]]);

  function hover([x, y]: Point, name = "") {
    const text = numeric
      ? `${name}: (${shortNumber(x)}, ${shortNumber(y)})`
      : `${labelOf(x)}${series.length > 1 ? ` · ${name}` : ""}: ${unit}${shortNumber(y)}`;
    return { onMouseEnter: () => setHint(text), onMouseLeave: () => setHint(undefined) };
  }

  function drawSeries(points: Point[], index: number) {
    const name = series[index]?.name;
    if (kind === "bar" || kind === "hbar") {
      const width = BAR_SHARE / series.length;
      return points.map(([x, y]) => {
        const from = x - BAR_SHARE / 2 + index * width;
        const to = from + width * 0.94;
        return (
          <polygon
            key={x}
            points={path([
              [from, 0],
              [from, y],
              [to, y],
              [to, 0],
            ])}
            {...hover([x, y], name)}
          />
        );
      });
    }
    const shaded =
      kind === "area"
        ? points
        : shade && index === 0 && points.filter(([x]) => x >= shade[0] && x <= shade[1]);
    return (
      <>
        {shaded && <polygon points={area(shaded)} opacity={0.16} />}
        {kind !== "scatter" && (
          <polyline points={path(points)} fill="none" stroke={seriesColor(index)} strokeWidth={2} />
        )}
        {points.map((point, at) => {
          const [cx, cy] = place(...point);
          return (
            <circle
              key={at}
              cx={cx}
              cy={cy}
              r={points.length > 30 ? 2 : 3.5}
              opacity={kind === "xyline" ? 0 : 1}
              {...hover(point, name)}
            />
          );
        })}
      </>
    );
  }

  const label = (text: string, [x, y]: Point, side: "left" | "below") =>
    side === "left" ? (
      <text key={y} x={x - 8} y={y + 4} textAnchor="end">
        {text}
      </text>
    ) : (
      <text key={x} x={x} y={BOTTOM + 18}>
        {text}
      </text>
    );

  return (
    <>
      <svg viewBox={`0 0 ${WIDTH} ${HEIGHT}`} role="img" aria-label={spec.title || "Chart"}>
        {valueTicks.map((tick) => (
          <polyline
            key={tick}
            className="chart-grid"
            points={path([
              [first, tick],
              [last, tick],
            ])}
          />
        ))}
        <g>
          {valueTicks.map((tick) =>
            label(shortNumber(tick), place(first, tick), sideways ? "below" : "left"),
          )}
        </g>
        <g>{marks.map(({ at, text }) => label(text, place(at, low), sideways ? "left" : "below"))}</g>
        {kind === "xyline" && floor === 0 && (
          <polyline
            className="chart-axis"
            points={path([
              [first, 0],
              [last, 0],
            ])}
          />
        )}
        {kind === "xyline" && first <= 0 && last >= 0 && (
          <polyline
            className="chart-axis"
            points={path([
              [0, low],
              [0, high],
            ])}
          />
        )}
        {data.map((points, index) => (
          <g key={index} fill={seriesColor(index)}>
            {drawSeries(points, index)}
          </g>
        ))}
        <text x={(left + RIGHT) / 2} y={HEIGHT - 6}>
          {spec.xLabel}
        </text>
        <text transform={`translate(10 ${(TOP + BOTTOM) / 2}) rotate(-90)`}>{spec.yLabel}</text>
      </svg>
      {hint && <div className="chart-hint">{hint}</div>}
      {series.length > 1 && (
        <div className="rich-row">
          {series.map(({ name }, index) => (
            <span key={index} className="chart-key">
              <i style={{ background: seriesColor(index) }} />
              {name}
            </span>
          ))}
        </div>
      )}
    </>
  );
}
