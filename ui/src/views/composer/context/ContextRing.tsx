import { approximately, type ContextReport } from "@/lib/code/run/context-report";
import { clamp } from "@/lib/base/numbers";
import { Popover, Tooltip } from "@/views/ui";
import { useState } from "react";
import { type CompactControl, ContextCard } from "./ContextCard";
import "./context.css";

const TONES = { normal: "accent", warn: "warning", danger: "danger" };

interface ContextRingProps {
  report: ContextReport;
  /** False until the first figures have arrived. */
  measured?: boolean;
  compact?: CompactControl;
  terse?: boolean;
  disabled?: boolean;
}

function summary(
  { used, usedPercent, authoritative, window, windowEstimated }: ContextReport,
  measured: boolean,
): string {
  const size = approximately(windowEstimated, window);
  if (!measured)
    return `Context 0% used · ${size} window${windowEstimated ? " assumed" : ""} · Context usage appears after the first estimate`;
  return `Context ${Math.round(usedPercent)}% used · ${approximately(!authoritative, used)} / ${size}${windowEstimated ? " (window assumed)" : ""}`;
}

export function ContextRing({ report, measured = true, compact, terse, disabled }: ContextRingProps) {
  const [open, setOpen] = useState(false);
  const ring = (
    <Tooltip label={summary(report, measured)} side="top">
      <button
        type="button"
        className="composer-control context-ring"
        aria-label="Context usage"
        disabled={disabled}
        data-tone={TONES[report.level]}
      >
        <svg width={18} height={18} viewBox="-9 -9 18 18" aria-hidden>
          <circle r={7} />
          <circle
            r={7}
            pathLength={100}
            strokeDasharray={`${clamp(report.usedPercent, 0, 100)} 100`}
            transform="rotate(-90)"
          />
        </svg>
      </button>
    </Tooltip>
  );
  return (
    <Popover
      label="Context report"
      className="context-card"
      side="top"
      trigger={ring}
      open={open}
      onOpenChange={setOpen}
      onOpenAutoFocus={(event) => event.preventDefault()}
    >
      <ContextCard report={report} compact={compact} terse={terse} onCollapse={() => setOpen(false)} />
    </Popover>
  );
}
