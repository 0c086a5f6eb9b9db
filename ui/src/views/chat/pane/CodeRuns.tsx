import { useState } from "react";
import type { StoredRun } from "@/lib/chat/code-runner/run";
import { CodeBlock } from "@/views/message";
import { Icon } from "@/views/ui";

/** Attempts that failed are left out: the model has read their errors and tried again. */
export function CodeRuns({ runs, working }: { runs: StoredRun[]; working: boolean }) {
  const [open, setOpen] = useState(false);
  const listed = runs.filter(({ status }) => status === "running" || status === "done");
  const running = listed.some(({ status }) => status === "running");
  if (listed.length === 0 && !working) return null;
  return (
    <div className="code-runs">
      <button
        type="button"
        aria-expanded={open}
        title={open ? "Hide code" : "Show code"}
        onClick={() => setOpen(!open)}
      >
        <Icon name="code" />
        {running || working ? <span className="live-status chat-dots">Analyzing</span> : "Analyzed"}
        <Icon name={open ? "chev-d" : "chev-r"} />
      </button>
      {open &&
        listed.map(({ code, stdout, stderr }, index) => (
          <div key={index} className="selectable">
            <CodeBlock code={code} language="python" />
            {(stdout || (!stderr && !running)) && (
              <>
                <h4>Output</h4>
                <pre>{stdout || "No output"}</pre>
              </>
            )}
            {stderr && (
              <>
                <h4>Errors</h4>
                <pre data-errors>{stderr}</pre>
              </>
            )}
          </div>
        ))}
    </div>
  );
}
