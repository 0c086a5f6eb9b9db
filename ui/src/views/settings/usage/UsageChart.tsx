import { useEffect, useRef, useState } from "react";
import {
  featureLabel,
  formatTokens,
  type UsageChartSeries,
  type UsageDay,
} from "@/lib/settings/account/usage";
import "./UsageChart.css";

const [WIDTH, HEIGHT, TOP, RIGHT, BOTTOM, LEFT] = [800, 220, 32, 776, 188, 56];
/** The size of the labels on screen, whatever the width that the drawing is scaled to. */
const LABEL_PX = 11;
const COLORS = ["#4ade80", "#93c5fd", "#3b82f6", "#a78bfa", "#86efac", "#fbbf24", "#f472b6", "#94a3b8"];

interface Series {
  key: string;
  label: string;
  color?: string;
}

const dateText = (date: string, year?: "numeric") =>
  new Date(date).toLocaleDateString("en-US", { month: "short", day: "numeric", year, timeZone: "UTC" });

function DayTip({ day, series, share }: { day: UsageDay; series: Series[]; share: number }) {
  const used = series
    .map((one) => ({ ...one, tokens: day.dailyByModel[one.key] ?? 0 }))
    .filter(({ tokens }) => tokens > 0)
    .sort((a, b) => b.tokens - a.tokens);
  const shift = share < 0.22 ? 0 : share > 0.78 ? 100 : 50;
  return (
    <div
      className="usage-tip st-tile st-stack"
      role="tooltip"
      style={{ left: `${share * 100}%`, translate: `-${shift}%` }}
    >
      <b>{dateText(day.date, "numeric")}</b>
      <span className="st-muted">Daily breakdown</span>
      {used.map(({ key, label, color, tokens }) => (
        <div key={key} className="st-line">
          <span className="st-dot" style={{ background: color }} />
          <span className="st-grow">{label}</span>
          {formatTokens(tokens)} ({((tokens / day.dailyTotal) * 100).toFixed(1)}%)
        </div>
      ))}
      <div className="st-line">
        <span className="st-grow">Daily total</span>
        {formatTokens(day.dailyTotal)}
      </div>
      <div className="st-line">
        <span className="st-grow">Cumulative total</span>
        {formatTokens(day.cumulativeTotal)}
      </div>
    </div>
  );
}

export function UsageChart({ chart: { groupBy, models, days, todayDate } }: { chart: UsageChartSeries }) {
  const [hovered, setHovered] = useState(-1);
  const drawing = useRef<SVGSVGElement>(null);
  const [scale, setScale] = useState(1);
  useEffect(() => {
    const svg = drawing.current;
    if (!svg) return;
    const observer = new ResizeObserver(() => svg.clientWidth && setScale(svg.clientWidth / WIDTH));
    observer.observe(svg);
    return () => observer.disconnect();
  }, []);
  const labelOf = ({ key, label }: Series) => (groupBy === "feature" ? featureLabel(key) : label);
  const series = models.map((model, index) => ({
    key: model.key,
    label: model.key === "other" ? "Other" : labelOf(model),
    color: COLORS[index % COLORS.length],
  }));
  const peak = Math.max(1, ...days.map((day) => day.cumulativeTotal));
  const step = (RIGHT - LEFT) / Math.max(1, days.length - 1);
  const x = (index: number) => (days.length === 1 ? (LEFT + RIGHT) / 2 : LEFT + index * step);
  const y = (tokens: number) => BOTTOM - (tokens / peak) * (BOTTOM - TOP);
  const isLabelled = (index: number) =>
    [0, Math.floor((days.length - 1) / 2), days.length - 1].includes(index);
  // The last day's labels end at its line, or they would run past the right edge of the drawing.
  const anchorOf = (index: number) => (index > 0 && index === days.length - 1 ? "end" : "middle");

  /** The upper edge of the first `count` series. A single day is drawn across the whole width. */
  function edge(count: number): string[] {
    return days.flatMap((day, index) => {
      const height = y(
        series.slice(0, count).reduce((sum, { key }) => sum + (day.cumulativeByModel[key] ?? 0), 0),
      );
      return (days.length === 1 ? [LEFT, RIGHT] : [x(index)]).map((at) => `${at},${height}`);
    });
  }

  return (
    <div className="usage-chart" onMouseLeave={() => setHovered(-1)}>
      <svg
        ref={drawing}
        viewBox={`0 0 ${WIDTH} ${HEIGHT}`}
        role="img"
        aria-label="Cumulative tokens"
        style={{ fontSize: LABEL_PX / scale }}
      >
        <text transform={`translate(12 ${HEIGHT / 2}) rotate(-90)`} textAnchor="middle">
          Cumulative tokens
        </text>
        {[0, 0.25, 0.5, 0.75, 1].map((part) => (
          <g key={part} transform={`translate(0 ${y(peak * part)})`}>
            <line x1={LEFT} x2={RIGHT} strokeDasharray={part ? "3 4" : undefined} />
            <text x={LEFT - 6} y={4} textAnchor="end">
              {formatTokens(peak * part, 0)}
            </text>
          </g>
        ))}
        {series.map(({ key, color }, index) => (
          <polygon
            key={key}
            fill={color}
            fillOpacity={0.75}
            points={[...edge(index + 1), ...edge(index).reverse()].join(" ")}
          />
        ))}
        {days.map(({ date }, index) => (
          <g key={date} transform={`translate(${x(index)} 0)`} textAnchor={anchorOf(index)}>
            {isLabelled(index) && <text y={HEIGHT - 12}>{dateText(date)}</text>}
            {date === todayDate && <text y={TOP - 10}>Today</text>}
            {(date === todayDate || index === hovered) && (
              <line y1={TOP} y2={BOTTOM} strokeDasharray={index === hovered ? undefined : "3 4"} />
            )}
            <rect
              x={-step / 2}
              y={TOP}
              width={step}
              height={BOTTOM - TOP}
              fill="transparent"
              onMouseEnter={() => setHovered(index)}
            />
          </g>
        ))}
      </svg>
      {days[hovered] && <DayTip day={days[hovered]} series={series} share={x(hovered) / WIDTH} />}
      <div className="st-chips st-muted">
        {series.map(({ key, label, color }) => (
          <span key={key} className="st-line">
            <span className="st-dot" style={{ background: color }} />
            {label}
          </span>
        ))}
      </div>
    </div>
  );
}
