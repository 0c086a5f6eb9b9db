import { type CSSProperties, useEffect, useMemo, useRef } from "react";
import { type DiffRow, diffRows, linesOf } from "@/lib/base/diff/rows";
import { lineHeightFor, useDiffPrefs, useEditorPrefs } from "@/lib/workspace/editor-prefs";
import { EmptyState } from "@/views/ui";
import { VirtualRows, type VirtualRowsHandle } from "../VirtualRows";
import { DiffRowView } from "./DiffRowView";
import { useHighlighter } from "./use-highlighter";

const ROWS_ABOVE_FIRST_CHANGE = 3;
const OVERSCROLL = 0.45;
/** The number, the sign and some air, in characters. */
const GUTTER = 12;

function longestLine(rows: DiffRow[], tabSize: number): number {
  const width = (text: string) => text.length + (text.split("\t").length - 1) * (tabSize - 1);
  return rows.flatMap(linesOf).reduce((longest, { text }) => Math.max(longest, width(text)), 0);
}

/**
 * A whole file's diff, of any length. `sides` names the columns of the side-by-side layout; `capped` says that the
 * text was cut at its size cap, so that what it ends in lost its end.
 */
export function DiffCode({
  path,
  diff,
  sides,
  capped = false,
}: {
  path: string;
  diff: string;
  sides: [string, string];
  capped?: boolean;
}) {
  const mode = useDiffPrefs((prefs) => prefs.mode);
  const { fontSize, tabSize, lineNumbers, scrollPastEnd } = useEditorPrefs();
  const rows = useMemo(
    () => diffRows(diff, mode, { capped }).filter((row) => row.kind !== "hunk"),
    [diff, mode, capped],
  );
  const longest = useMemo(() => longestLine(rows, tabSize), [rows, tabSize]);
  const highlight = useHighlighter(path);
  const list = useRef<VirtualRowsHandle>(null);
  const lineHeight = lineHeightFor(fontSize);

  // Once, as the diff first shows: a diff read again, when the window gets the focus back, leaves the view where
  // the user took it.
  const firstChange = rows.findIndex((row) => linesOf(row).some((line) => line.kind !== "context"));
  const hasScrolled = useRef(false);
  useEffect(() => {
    if (hasScrolled.current || rows.length === 0) return;
    hasScrolled.current = true;
    if (firstChange > ROWS_ABOVE_FIRST_CHANGE)
      list.current?.scrollToRow(firstChange - ROWS_ABOVE_FIRST_CHANGE, "top");
  }, [rows.length, firstChange]);

  if (rows.length === 0) return <EmptyState icon="diff">There is nothing to show for this file.</EmptyState>;
  return (
    <>
      {mode === "split" && (
        <div className="diff-pair diff-titles ws-heading">
          <span>{sides[0]}</span>
          <span>{sides[1]}</span>
        </div>
      )}
      <VirtualRows
        handle={list}
        rows={rows}
        rowHeight={lineHeight}
        overscroll={scrollPastEnd ? OVERSCROLL : 0}
        scrollWidth={`calc(${mode === "split" ? 50 : 0}% + ${longest + GUTTER}ch)`}
        className="diff-code syntax-file selectable"
        role="region"
        aria-label={`Changes to ${path}`}
        tabIndex={0}
        data-no-numbers={!lineNumbers || undefined}
        style={{ fontSize, tabSize, lineHeight: `${lineHeight}px` } satisfies CSSProperties}
        // The texts of both sides slide together, under numbers that stay.
        onScroll={({ currentTarget }) =>
          currentTarget.style.setProperty("--slide", `${-currentTarget.scrollLeft}px`)
        }
      >
        {(row) => <DiffRowView row={row} highlight={highlight} />}
      </VirtualRows>
    </>
  );
}
