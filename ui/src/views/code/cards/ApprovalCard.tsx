import { useEffect, useRef, useState } from "react";
import { markChangedWords } from "@/lib/base/diff/layout";
import { sendApprovalDecision } from "@/lib/code/run/decisions";
import type { Activity } from "@/lib/session";
import { capitalize, isWriteTool, serverTool, toolVerb } from "@/lib/session/tools/names";
import { firstText, type Payload } from "@/lib/session/tool-payload";
import { riskOf, serverTrust } from "@/lib/session/tools/risk";
import { activityTarget } from "@/lib/session/tools/target";
import { revealHidden } from "@/lib/base/wording";
import { Badge, Button, Icon, Kbd } from "@/views/ui";
import { DiffLines, wholeText } from "./DiffLines";
import { InlineDiff } from "./InlineDiff";
import { isTyping } from "./is-typing";
import "./cards.css";
import "./prompts.css";

/** A key or click meant for something else must not land on a button that has just appeared. */
const GUARD_MS = 400;
const MAX_ARGUMENTS = 8;
const MAX_VALUE = 160;

function argumentFacts({ justification, ...payload }: Payload): [string, string][] {
  const facts = Object.entries(payload).map(([key, value]): [string, string] => {
    const text = revealHidden(typeof value === "string" ? value : JSON.stringify(value));
    return [key, text.length > MAX_VALUE ? `${text.slice(0, MAX_VALUE)}…` : text];
  });
  const more = facts.length - MAX_ARGUMENTS;
  return more > 0 ? [...facts.slice(0, MAX_ARGUMENTS), ["", `+${more} more`]] : facts;
}

function writePreview({ diff, payload }: Activity) {
  const patch = diff ?? firstText(payload, "diff", "patch");
  const removed = firstText(payload, "oldString");
  const added = firstText(payload, "content", "newString");
  if (patch) return <InlineDiff diff={patch} />;
  if (!removed && !added)
    return <div className="tool-output">The agent has not sent a preview for this write.</div>;
  const lines = [...(removed ? wholeText(removed, "remove") : []), ...(added ? wholeText(added, "add") : [])];
  // Where in the file a replacement lies is not known before it is made.
  return (
    <DiffLines lines={removed ? markChangedWords(lines.map(({ kind, text }) => ({ kind, text }))) : lines} />
  );
}

export function ApprovalCard({ activity }: { activity: Activity }) {
  const { name, payload = {} } = activity;
  const allowButton = useRef<HTMLButtonElement>(null);
  const [armed, setArmed] = useState(false);
  useEffect(() => {
    const timer = setTimeout(() => setArmed(true), GUARD_MS);
    return () => clearTimeout(timer);
  }, []);
  useEffect(() => {
    if (armed && !isTyping()) allowButton.current?.focus({ preventScroll: true });
  }, [armed]);

  const target = activityTarget(activity);
  const served = serverTool(name);
  const writes = isWriteTool(name);
  const reason = firstText(payload, "justification");
  const risk = riskOf(name, activity.risk);
  const trust = served && serverTrust(activity.serverTrust);
  const facts = [
    ...(served
      ? argumentFacts(payload)
      : [["Directory", firstText(payload, "cwd", "workdir", "working_dir")]]),
    ["Reason", reason],
  ].filter(([, value]) => value);

  return (
    <div className="prompt-card" data-tone="warning" role="group" aria-label="Approval required">
      <header>
        <Icon name="alert" />
        <b>Approval required</b>
        <span className="truncate">· {capitalize(toolVerb(name))}</span>
        <Badge className="step-end" tone={risk.tone}>
          {risk.label}
        </Badge>
      </header>
      {served ? (
        <div className="step-line">
          <Icon name="plug" />
          <Badge>{served.server}</Badge>
          {trust && <Badge tone={trust.tone}>{trust.label}</Badge>}
        </div>
      ) : writes ? (
        <div className="prompt-subject">
          <div className="step-line">
            <Icon name="pencil" />
            <code className="truncate" title={revealHidden(target)}>
              {revealHidden(target)}
            </code>
          </div>
          <div className="tool-preview">{writePreview(activity)}</div>
        </div>
      ) : (
        <div
          className="prompt-subject prompt-command selectable"
          role="group"
          tabIndex={0}
          aria-label="Command to approve"
        >
          <Icon name="terminal" />
          {target === name ? (
            "The agent did not say what to run. Deny, or ask it to try again."
          ) : (
            <code>{revealHidden(target)}</code>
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
          {writes ? "Apply once" : "Allow once"}
        </Button>
        {trust?.label !== "Untrusted" && (
          <Button
            variant="ghost"
            disabled={!armed}
            onClick={() => sendApprovalDecision(activity, "allow_session")}
          >
            {served
              ? "Allow this tool for this server"
              : writes
                ? "Allow edits in this file"
                : "Allow for this session"}
          </Button>
        )}
        <small className="step-end">
          <Kbd>Esc</Kbd> stops the run
        </small>
      </footer>
    </div>
  );
}
