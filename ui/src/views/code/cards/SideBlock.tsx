import { formatTokens } from "@/lib/code/run/context-report";
import type { AgentNoticeBlock, Block, CompactBlock, HookBlock, ProcessNoticeBlock } from "@/lib/session";
import { backgroundTaskFocus } from "@/lib/code/tasks/focus";
import { processTitle } from "@/lib/session/tools/summary";
import { firstLine, formatDuration } from "@/lib/base/wording";
import { Markdown } from "@/views/message";
import { Badge, Button, Icon } from "@/views/ui";
import { Disclosure } from "./Disclosure";
import { Output } from "./Output";
import { ReportedText } from "./ReportedText";

function hookLine({ outcome, label, message }: HookBlock, toolName: string | undefined) {
  const failure = outcome === "blocked" ? "Blocked" : outcome === "error" && "Error";
  const headline = {
    blocked: `Hook · ${label} · blocked${toolName ? ` ${toolName}` : ""}`,
    error: `Hook error · ${label}`,
    context: `Hook context added · ${label}`,
    ok: `Hook ran · ${label}`,
  }[outcome];
  const text = failure && message ? `${headline}: ${firstLine(message)}` : headline;
  return (
    <Disclosure
      title={text}
      head={
        <>
          <Icon name="link" />
          <span className="truncate">{text}</span>
          {failure && <Badge tone="danger">{failure}</Badge>}
        </>
      }
    >
      {message && <Output>{message}</Output>}
    </Disclosure>
  );
}

function processLine({ processId, command, status, exitCode }: ProcessNoticeBlock) {
  const ending =
    status === "killed"
      ? "was stopped"
      : exitCode === undefined
        ? "completed"
        : `completed (exit code ${exitCode})`;
  return (
    <button
      type="button"
      className="step-line"
      title="Show in Background tasks"
      onClick={() => backgroundTaskFocus.open(processId)}
    >
      <Icon name="tasks" />
      <span className="truncate">{`Background command "${processTitle(command)}" ${ending}`}</span>
    </button>
  );
}

function compactionLine({ before, after, freed, method, summary, carriedSummary }: CompactBlock) {
  const head = (
    <>
      <Icon name="archive" />
      Context compacted
      <small>
        {formatTokens(before)} → {formatTokens(after)}
      </small>
      {method === "snip" && (
        <Badge>older messages trimmed ({carriedSummary ? "earlier summary kept" : "no summary"})</Badge>
      )}
    </>
  );
  const trimmed = carriedSummary
    ? "Older messages were trimmed; the earlier summary still applies."
    : "The older messages were removed to free space. A summary could not be made, so their content is no longer in the model's context.";
  return (
    <Disclosure head={head} marks={["▸", "▾"]}>
      <section className="step-prose" aria-label="Compaction summary">
        {method === "snip" && <p>{trimmed}</p>}
        {summary && <Markdown text={summary} />}
        <small>Freed about {formatTokens(freed)} tokens.</small>
      </section>
    </Disclosure>
  );
}

function agentMessage({ agentId, title, status, result }: AgentNoticeBlock) {
  const chip = status !== "done" && (
    <Badge tone={status === "failed" ? "danger" : "warning"}>
      {status === "failed" ? "Failed" : "Stopped early"}
    </Badge>
  );
  return (
    <Disclosure
      head={
        <>
          <Icon name="branch" />
          Message from subagent{chip}
        </>
      }
    >
      <section className="step-prose">
        <h4>{title}</h4>
        {result ? <ReportedText text={result} /> : <p>It finished without a written answer.</p>}
        <Button size="sm" onClick={() => backgroundTaskFocus.open(agentId)}>
          Show in Background tasks
        </Button>
      </section>
    </Disclosure>
  );
}

/** Something that happened beside a reply, told in a line. */
export function SideBlock({
  block,
  toolName,
}: {
  block: Exclude<Block, { kind: "text" | "tool" }>;
  toolName?: string;
}) {
  switch (block.kind) {
    case "hook_result":
      return hookLine(block, toolName);
    case "notice":
      return processLine(block);
    case "compact":
      return compactionLine(block);
    case "agent_notice":
      return agentMessage(block);
    case "agent_done": {
      const took = block.durationMs === undefined ? "" : ` · took ${formatDuration(block.durationMs)}`;
      return (
        <Disclosure
          head={
            <>
              <Icon name="check-circle" />
              <span className="truncate">{`Background agent completed · ${block.title}${took}`}</span>
            </>
          }
        />
      );
    }
  }
}
