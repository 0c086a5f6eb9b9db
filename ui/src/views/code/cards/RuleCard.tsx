import { use, useRef, useState } from "react";
import { currentProject } from "@/lib/platform/project/store";
import { MAX_RULE_LENGTH, saveLearnedRule, type SaveRuleOutcome } from "@/lib/settings/rules/learned-rules";
import { type RuleProposal, sessionStore } from "@/lib/session";
import { collapseSpaces } from "@/lib/base/wording";
import { Badge, Button, Icon, TextArea } from "@/views/ui";
import { InstructionEditorDialog } from "@/views/settings/customize/instructions/InstructionEditorDialog";
import { ConversationActionsContext } from "../actions";

const STATUS_AFTER = { saved: "saved", duplicate: "proposed", full: "proposed", error: "failed" } as const;

export function RuleCard({ proposal }: { proposal: RuleProposal }) {
  const { importExternalRules = false } = use(ConversationActionsContext);
  const { status, text } = proposal;
  const field = useRef<HTMLTextAreaElement>(null);
  const [outcome, setOutcome] = useState<SaveRuleOutcome>();
  const [editing, setEditing] = useState(false);
  const update = (change: Parameters<typeof sessionStore.updateRuleProposal>[2]) =>
    sessionStore.updateRuleProposal(proposal.conversationId, proposal.id, change);
  const length = collapseSpaces(text).length;
  const saving = status === "approved";
  const editable = status === "proposed" || status === "failed";

  async function save() {
    update({ status: "approved", error: undefined });
    const result = await saveLearnedRule(text, currentProject()?.path, importExternalRules);
    setOutcome(result);
    update({
      status: STATUS_AFTER[result.status],
      error: result.status === "error" ? result.message : undefined,
    });
  }

  return (
    <div className="step-card">
      <div className="step-line">
        <Icon name="pencil" />
        <b>Rule suggestion</b>
        <Badge title="Where this rule would be saved">{proposal.target}</Badge>
        {status === "saved" && (
          <small className="step-end" data-tone="success">
            Saved — applies from the next run
          </small>
        )}
        {status === "dismissed" && <small className="step-end">Dismissed</small>}
      </div>
      <TextArea
        ref={field}
        aria-label="Proposed rule"
        rows={2}
        value={text}
        readOnly={!editable}
        onChange={(event) => update({ text: event.target.value })}
      />
      {(editable || saving) && (
        <div className="step-row">
          <small data-tone={length > MAX_RULE_LENGTH ? "danger" : undefined}>
            {length}/{MAX_RULE_LENGTH}
          </small>
          {outcome?.status === "duplicate" && <small role="status">Already in your rules</small>}
          {outcome?.status === "full" && <small role="status">Rules file is full — condense it first</small>}
          {outcome?.status === "full" && (
            <Button size="sm" onClick={() => setEditing(true)}>
              Open the file
            </Button>
          )}
          {proposal.error && (
            <span className="step-error" role="alert">
              {proposal.error}
            </span>
          )}
          <Button
            className="step-end"
            variant="ghost"
            size="sm"
            disabled={saving}
            onClick={() => update({ status: "dismissed" })}
          >
            Dismiss
          </Button>
          <Button variant="ghost" size="sm" disabled={saving} onClick={() => field.current?.focus()}>
            Edit
          </Button>
          <Button
            variant="primary"
            size="sm"
            disabled={saving || length === 0 || length > MAX_RULE_LENGTH}
            onClick={save}
          >
            {saving ? "Saving…" : "Save rule"}
          </Button>
        </div>
      )}
      {editing && outcome?.status === "full" && (
        <InstructionEditorDialog path={outcome.path} onClose={() => setEditing(false)} />
      )}
    </div>
  );
}
