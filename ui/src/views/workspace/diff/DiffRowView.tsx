import { memo } from "react";
import type { MarkedLine } from "@/lib/base/diff/layout";
import type { DiffRow } from "@/lib/base/diff/rows";
import type { Highlighter } from "./use-highlighter";

const SIGNS = { add: "+", remove: "−", context: "" };

function side(
  line: MarkedLine | undefined,
  number: number | undefined,
  highlight: Highlighter,
  withTooltip = false,
) {
  if (!line) return <div className="diff-side" data-kind="absent" />;
  const { kind, text, changed } = line;
  const html = highlight(text);
  return (
    <div className="diff-side" data-kind={kind} title={withTooltip ? text : undefined}>
      <span className="diff-number">{number}</span>
      <span className="diff-sign">{SIGNS[kind]}</span>
      <span className="diff-text">
        {changed && (
          // The changed words are marked on an unseen copy behind the text, which leaves its highlighting whole.
          // The copy stops at the mark: the text after it would be drawn for nothing.
          <span className="diff-words" aria-hidden>
            <span data-text={text.slice(0, changed.start)} />
            <mark data-text={text.slice(changed.start, changed.end)} />
          </span>
        )}
        {html ? <code dangerouslySetInnerHTML={{ __html: html }} /> : <code>{text}</code>}
      </span>
    </div>
  );
}

function cutText({ bytes, old, new: added, more }: Extract<DiffRow, { kind: "cut" }>): string {
  if (bytes !== undefined) return `${bytes.toLocaleString()} bytes of this diff are not shown here`;
  if (old === undefined || added === undefined) return "The rest of this diff is not shown here";
  // A context line counts on both sides, so with both still to come the rows are told side by side.
  const amount =
    old > 0 && added > 0
      ? `${old.toLocaleString()} old and ${added.toLocaleString()} new lines`
      : `${Math.max(old, added).toLocaleString()} lines`;
  return `${more ? "At least" : "The last"} ${amount} of this diff are not shown here`;
}

export const DiffRowView = memo(function DiffRowView({
  row,
  highlight,
  sideTooltips = false,
}: {
  row: DiffRow;
  highlight: Highlighter;
  /** Each side of a pair names its whole text, which half the width often cuts. */
  sideTooltips?: boolean;
}) {
  switch (row.kind) {
    case "hunk":
      return <div className="diff-hunk truncate">{row.header}</div>;
    case "cut":
      return (
        <div className="diff-hunk diff-cut truncate" role="separator">
          {cutText(row)}
        </div>
      );
    case "line":
      return side(row.line, row.line.newNumber ?? row.line.oldNumber, highlight);
    case "pair":
      return (
        <div className="diff-pair">
          {side(row.left, row.left?.oldNumber, highlight, sideTooltips)}
          {side(row.right, row.right?.newNumber, highlight, sideTooltips)}
        </div>
      );
  }
});
