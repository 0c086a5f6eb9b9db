import { useState } from "react";
import {
  approximately,
  barWidths,
  type ContextReport,
  type ContextRow,
  formatPercent,
  formatTokens,
} from "@/lib/code/run/context-report";
import { rounded } from "@/lib/base/wording";
import { Badge, Button } from "@/views/ui";

export interface CompactControl {
  compacting: boolean;
  disabledReason?: string;
  start(): void;
}

const figure = (name: string, tokens: number) => (
  <li key={name}>
    <span className="truncate">{name}</span>
    {formatTokens(tokens)}
  </li>
);

export function ContextCard({
  report,
  compact,
  terse = false,
  onCollapse,
}: {
  report: ContextReport;
  compact?: CompactControl;
  /** Leaves out the notes on how far the figures can be trusted. */
  terse?: boolean;
  onCollapse(): void;
}) {
  const [hovered, setHovered] = useState<ContextRow>();
  const [expanded, setExpanded] = useState<string>();
  const { rows, window, untilAutocompact } = report;
  const widths = barWidths(report);
  const hover = (row: ContextRow) => ({
    onMouseEnter: () => setHovered(row),
    onMouseLeave: () => setHovered(undefined),
  });
  const shares = rows
    .filter((row) => row.tokens > 0)
    .map((row) => `${row.label} ${rounded(row.percent, row.percent < 10 ? 1 : 0)}%`);

  return (
    <section aria-label="Context usage">
      <header>
        <b>Context Usage</b>
        <Button size="sm" variant="ghost" aria-label="Collapse context usage" onClick={onCollapse}>
          —
        </Button>
      </header>
      <header>
        <span>{Math.round(report.usedPercent)}% used</span>
        <small>
          {hovered
            ? `${hovered.label} · ${formatTokens(hovered.tokens)} · ${formatPercent(hovered.percent)}`
            : `${approximately(!report.authoritative, report.used)} / ${approximately(report.windowEstimated, window)}`}
        </small>
      </header>
      <div className="context-bar" role="img" aria-label={`Context usage: ${shares.join(", ") || "empty"}`}>
        {rows.map((row, index) => (
          <i key={row.id} style={{ width: `${widths[index]}%`, background: row.color }} {...hover(row)} />
        ))}
      </div>
      {report.windowEstimated && !terse && (
        <small>Window size unknown — assuming {formatTokens(window)}</small>
      )}
      <div>
        {rows.map((row) => (
          <div key={row.id} {...hover(row)}>
            <button
              type="button"
              className="context-row"
              disabled={!row.items?.length}
              aria-expanded={row.items?.length ? expanded === row.id : undefined}
              onClick={() => setExpanded(expanded === row.id ? undefined : row.id)}
            >
              <i style={{ background: row.color }} />
              <span>
                {row.label} {Boolean(row.count) && <Badge>{row.count}</Badge>}
              </span>
              {approximately(row.estimated, row.tokens)}
              <small>{formatPercent(row.percent)}</small>
            </button>
            {expanded === row.id && <ul>{row.items?.map((item) => figure(item.name, item.tokens))}</ul>}
          </div>
        ))}
      </div>
      {report.notLoaded.length > 0 && (
        <div>
          <small>Not loaded</small>
          <ul>{report.notLoaded.map((row) => figure(row.label, row.tokens))}</ul>
        </div>
      )}
      <footer>
        <small>
          {untilAutocompact !== undefined && `${formatTokens(untilAutocompact)} until auto-compact`}
        </small>
        {compact && (
          <span
            title={
              compact.compacting
                ? "Summarising the older messages…"
                : (compact.disabledReason ?? "Summarise older messages to free up context")
            }
          >
            <Button
              size="sm"
              busy={compact.compacting}
              disabled={Boolean(compact.disabledReason)}
              onClick={compact.start}
            >
              {compact.compacting ? "Compacting…" : "Compact session"}
            </Button>
          </span>
        )}
      </footer>
      {!terse && (
        <small>
          {report.authoritative
            ? "Estimates are approximate; the total comes from the model"
            : "All figures are estimates"}
        </small>
      )}
    </section>
  );
}
