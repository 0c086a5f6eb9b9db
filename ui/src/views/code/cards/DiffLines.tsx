import type { MarkedLine } from "@/lib/base/diff/layout";
import "./DiffLines.css";

const SIGNS = { add: "+", remove: "−", context: " " };

export function DiffLines({ lines }: { lines: readonly MarkedLine[] }) {
  return (
    <div className="diff-lines selectable">
      {lines.map(({ kind, text, changed, oldNumber, newNumber }, index) => (
        <div key={index} data-kind={kind}>
          <i>{newNumber ?? oldNumber}</i>
          <i>{SIGNS[kind]}</i>
          <code>
            {changed ? (
              <>
                {text.slice(0, changed.start)}
                <mark>{text.slice(changed.start, changed.end)}</mark>
                {text.slice(changed.end)}
              </>
            ) : (
              text
            )}
          </code>
        </div>
      ))}
    </div>
  );
}

/** The lines of a text that is being written or removed whole. */
export function wholeText(text: string, kind: "add" | "remove"): MarkedLine[] {
  return text
    .replace(/\n$/, "")
    .split("\n")
    .map((line, index) => ({ kind, text: line, newNumber: index + 1 }));
}
