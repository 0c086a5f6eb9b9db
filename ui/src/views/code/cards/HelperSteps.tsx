import type { Helper, HelperStep } from "@/lib/session";
import { callDuration } from "@/lib/session/tools/summary";
import { counted, formatDuration } from "@/lib/base/wording";
import { Icon, Spinner } from "@/views/ui";
import { CopyButton } from "./CopyButton";
import { Disclosure } from "./Disclosure";
import { Output } from "./Output";

const stepTime = (ms: number) => (ms < 10_000 ? callDuration(ms) : formatDuration(ms));

function stepLine({ id, tool, args, status, resultPreview, startedAt, endedAt }: HelperStep) {
  const head = (
    <>
      <b>{tool}</b>
      <code className="truncate">{args}</code>
      {startedAt && endedAt && <small>{stepTime(endedAt - startedAt)}</small>}
      {status === "running" && <Spinner size={12} label="Running" />}
      {status === "error" && <Icon name="alert-circle" size={12} label="Failed" className="step-error" />}
    </>
  );
  return (
    <Disclosure key={id} head={head}>
      <div className="step-copyable">
        <Output>{resultPreview || (status === "running" ? "Waiting for output." : "No output.")}</Output>
        {resultPreview && <CopyButton text={resultPreview} label={`Copy ${tool} output`} copiedMs={1500} />}
      </div>
    </Disclosure>
  );
}

export function HelperSteps({ helper: { steps, stepsTotal = 0, status } }: { helper: Helper }) {
  const total = Math.max(stepsTotal, steps.length);
  if (total === 0) return <Disclosure head="No tool calls" />;
  return (
    <Disclosure head={counted(total, "tool call")} openByDefault={status === "running"}>
      {steps.map(stepLine)}
      {total > steps.length && <Disclosure head={`+${total - steps.length} more not shown`} />}
    </Disclosure>
  );
}
