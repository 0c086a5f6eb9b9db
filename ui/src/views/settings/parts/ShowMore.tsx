import { type ReactNode, useState } from "react";

/** Shows the first few of its children, and a button for the rest. */
export function ShowMore({ limit = 5, children }: { limit?: number; children: ReactNode[] }) {
  const [expanded, setExpanded] = useState(false);
  const hidden = children.length - limit;
  return (
    <>
      {expanded ? children : children.slice(0, limit)}
      {hidden > 0 && (
        <button className="st-more" aria-expanded={expanded} onClick={() => setExpanded(!expanded)}>
          {expanded ? "Show less" : `Show ${hidden} more`}
        </button>
      )}
    </>
  );
}
