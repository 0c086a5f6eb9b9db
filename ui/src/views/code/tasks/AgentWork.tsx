import { useEffect, useMemo } from "react";
import type { BgAgentRecord } from "@/lib/platform/ipc";
import { displayText } from "@/lib/session/reply/display-text";
import {
  sameItems,
  selectPendingApprovalsForRun,
  selectPendingQuestion,
  selectTranscript,
  type Turn,
  useSessionSelector,
} from "@/lib/session";
import { restoreAgentTranscript, useTranscriptRestores } from "@/lib/code/tasks/agent-conversations";
import { isActiveAgent } from "@/lib/code/tasks/agents";
import { Markdown } from "@/views/message";
import { Notice } from "@/views/ui";
import { ApprovalCard } from "../cards/ApprovalCard";
import { QuestionCard } from "../cards/QuestionCard";
import { AssistantTurn } from "../transcript/AssistantTurn";

/** The last text of a finished agent is its result; the rest are its steps. */
function splitResult(turn: Turn | undefined, finished: boolean): { steps?: Turn; result?: string } {
  const at = finished ? (turn?.blocks.findLastIndex((block) => block.kind === "text") ?? -1) : -1;
  const last = turn?.blocks[at];
  const steps = turn && at >= 0 ? { ...turn, blocks: turn.blocks.toSpliced(at, 1) } : turn;
  return {
    steps: steps?.blocks.length || steps?.thinking ? steps : undefined,
    result: last?.kind === "text" ? displayText(last.text) : undefined,
  };
}

/** What a background agent waits for, has done and has found. `stateNote` says why it ended as it did. */
export function AgentWork({ record, stateNote }: { record: BgAgentRecord; stateNote?: string }) {
  const { conversationId, runId, state, lastNote } = record;
  const active = isActiveAgent(record);
  const turn = useSessionSelector((session) =>
    selectTranscript(session, conversationId).findLast((other) => other.runId === runId),
  );
  const question = useSessionSelector((session) => selectPendingQuestion(session, conversationId));
  const approvals = useSessionSelector((session) => selectPendingApprovalsForRun(session, runId), sameItems);
  const restore = useTranscriptRestores((restores) => restores[record.id]);
  useEffect(() => void restoreAgentTranscript(record), [record]);

  const { steps, result } = useMemo(() => splitResult(turn, !active), [turn, active]);
  const loading = !active && restore?.status !== "done";
  const nothingKept = !loading && !steps && !result;
  const answer = result || (nothingKept && lastNote);

  return (
    <>
      {state === "queued" && <small>Waiting to start. It begins on its own.</small>}
      {approvals.map((activity) => (
        <ApprovalCard key={activity.id} activity={activity} />
      ))}
      {question && <QuestionCard key={`${question.toolCallId} ${question.at}`} request={question} />}
      {(steps || active || loading) && (
        <section className="task-section">
          <h3>Transcript</h3>
          {loading && !steps && <small>Loading the transcript…</small>}
          {restore?.truncated && <small>Older steps were left out to save space</small>}
          {steps && <AssistantTurn conversationId={conversationId} turn={steps} stepsOnly />}
          {active && !steps && <small>{lastNote ?? "Waiting for the agent's first step."}</small>}
        </section>
      )}
      {!active && (
        <section className="task-section">
          <h3>Result</h3>
          {stateNote && <Notice tone={state === "failed" ? "danger" : "warning"}>{stateNote}</Notice>}
          {answer ? (
            <Markdown text={answer} />
          ) : (
            !stateNote &&
            !loading && (
              <small>{nothingKept ? "No answer was kept." : "It finished without a written answer."}</small>
            )
          )}
          {nothingKept && <small>No transcript was kept for this agent.</small>}
        </section>
      )}
    </>
  );
}
