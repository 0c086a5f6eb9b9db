import { useEffect, useRef, useState } from "react";
import { sendApprovalDecision } from "@/lib/code/run/decisions";
import type { Activity } from "@/lib/session";
import { type ApprovalSubject, approvalView } from "@/lib/session/tools/approval";
import { activityTarget } from "@/lib/session/tools/target";
import { revealHidden } from "@/lib/base/wording";
import { Badge, Button, Icon, Kbd } from "@/views/ui";
import { DiffLines, wholeText } from "./DiffLines";
import { escapeStopsRun } from "./escape-stops-run";
import { InlineDiff } from "./InlineDiff";
import { isTyping } from "./is-typing";
import { useFocusLeavesWithCard } from "./use-focus-leaves";
import "./cards.css";
import "./prompts.css";

/** A key or click meant for something else must not land on a button that has just appeared. */
const GUARD_MS = 400;

function writePreview(preview: Extract<ApprovalSubject, { kind: "write" }>["preview"]) {
  if (!preview) return <div className="tool-output">The agent has not sent a preview for this write.</div>;
  if ("diff" in preview) return <InlineDiff diff={preview.diff} />;
  return <DiffLines lines={wholeText(preview.content, "add")} />;
}

export function ApprovalCard({ activity }: { activity: Activity }) {
  const card = useRef<HTMLDivElement>(null);
  const allowButton = useRef<HTMLButtonElement>(null);
  useFocusLeavesWithCard(card);
  const [armed, setArmed] = useState(false);
  useEffect(() => {
    const timer = setTimeout(() => setArmed(true), GUARD_MS);
    return () => clearTimeout(timer);
  }, []);
  useEffect(() => {
    if (armed && !isTyping()) allowButton.current?.focus({ preventScroll: true });
  }, [armed]);

  const view = approvalView(activity, activityTarget(activity));
  const { subject, risk, trust, facts } = view;

  return (
    // Focusable, so that a click anywhere on the card gives it Escape, which it says stops the run.
    <div
      ref={card}
      className="prompt-card"
      data-tone="warning"
      role="group"
      aria-label="Approval required"
      tabIndex={-1}
      onKeyDown={(event) => escapeStopsRun(event, activity.conversationId)}
    >
      <header>
        <Icon name="alert" />
        <b>Approval required</b>
        <span className="truncate">· {view.action}</span>
        <Badge className="step-end" tone={risk.tone}>
          {risk.label}
        </Badge>
      </header>
      {subject.kind === "server" ? (
        <div className="step-line">
          <Icon name="plug" />
          <Badge>{subject.server}</Badge>
          {trust && <Badge tone={trust.tone}>{trust.label}</Badge>}
        </div>
      ) : subject.kind === "write" ? (
        <div className="prompt-subject">
          <div className="step-line">
            <Icon name="pencil" />
            <code className="truncate" title={revealHidden(subject.path)}>
              {revealHidden(subject.path)}
            </code>
          </div>
          <div className="tool-preview">{writePreview(subject.preview)}</div>
        </div>
      ) : (
        <div
          className="prompt-subject prompt-command selectable"
          role="group"
          tabIndex={0}
          aria-label="Command to approve"
        >
          <Icon name="terminal" />
          {subject.command === undefined ? (
            "The agent did not say what to run. Deny, or ask it to try again."
          ) : (
            <code>{revealHidden(subject.command)}</code>
          )}
        </div>
      )}
      {facts.length > 0 && (
        <dl className="step-facts selectable">
          {facts.map(([label, value], index) => (
            <div key={index}>
              <dt>{label}</dt>
              <dd>{value}</dd>
            </div>
          ))}
        </dl>
      )}
      <footer>
        <Button onClick={() => sendApprovalDecision(activity, "denied")}>Deny</Button>
        <Button
          ref={allowButton}
          variant="primary"
          disabled={!armed}
          onClick={() => sendApprovalDecision(activity, "allow_once")}
        >
          {view.allowOnce}
        </Button>
        {view.allowSession && (
          <Button
            variant="ghost"
            disabled={!armed}
            onClick={() => sendApprovalDecision(activity, "allow_session")}
          >
            {view.allowSession}
          </Button>
        )}
        <small className="step-end">
          <Kbd>Esc</Kbd> stops the run
        </small>
      </footer>
    </div>
  );
}
