import { preamblePhrases } from "@/lib/code/run/status";
import type { Run } from "@/lib/session";
import { useNow } from "@/views/message";

const PHRASE_MS = 2600;
const CLOCK_FROM_MS = 3000;

export function Preamble({ run }: { run: Run }) {
  const elapsed = Math.max(0, useNow(true, 500) - run.startedAt);
  const phrases = preamblePhrases(run);
  return (
    <div className="step-line" role="status" aria-live="polite">
      <i className="step-pulse live-status" />
      <span className="truncate">
        {run.notice ?? phrases[Math.floor(elapsed / PHRASE_MS)] ?? phrases.at(-1)}
      </span>
      {elapsed >= CLOCK_FROM_MS && <small aria-hidden>{Math.floor(elapsed / 1000)}s</small>}
    </div>
  );
}
