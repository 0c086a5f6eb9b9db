import { useMemo, useState } from "react";
import { compactLines } from "@/lib/base/diff/layout";
import { parseDiff } from "@/lib/base/diff/parse";
import { counted } from "@/lib/base/wording";
import { DiffLines } from "./DiffLines";

const FIRST_LINES = 16;

export function InlineDiff({ diff }: { diff: string }) {
  const [showsAll, setShowsAll] = useState(false);
  const lines = useMemo(() => parseDiff(diff).flatMap((file) => file.hunks.flatMap(compactLines)), [diff]);
  const hidden = showsAll ? 0 : lines.length - FIRST_LINES;
  return (
    <div className="inline-diff">
      <DiffLines lines={showsAll ? lines : lines.slice(0, FIRST_LINES)} />
      {hidden > 0 && (
        <button type="button" className="step-more" onClick={() => setShowsAll(true)}>
          Show {counted(hidden, "more line")}
        </button>
      )}
    </div>
  );
}
