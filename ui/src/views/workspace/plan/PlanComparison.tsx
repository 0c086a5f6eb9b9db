import { useMemo } from "react";
import { comparePlans } from "@/lib/workspace/plan-text";
import { counted } from "@/lib/base/wording";

const SIGNS = { added: "+", removed: "−", same: "" };

export function PlanComparison({ old, next, oldVersion }: { old: string; next: string; oldVersion: number }) {
  const rows = useMemo(() => comparePlans(old, next), [old, next]);
  if (rows.length === 0) return <p className="ws-detail">No changes from version {oldVersion}.</p>;
  return (
    <>
      <h3 className="ws-heading">Changes from version {oldVersion}</h3>
      <div className="plan-comparison selectable">
        {rows.map((row, index) => (
          <p key={index} data-kind={row.kind}>
            {row.kind === "gap" ? (
              counted(row.lines, "unchanged line")
            ) : (
              <>
                <span aria-hidden>{SIGNS[row.kind]}</span>
                {row.kind !== "same" && <span className="visually-hidden">{row.kind} </span>}
                {row.text}
              </>
            )}
          </p>
        ))}
      </div>
    </>
  );
}
