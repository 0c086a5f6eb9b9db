import type { FormEvent } from "react";
import {
  MAX_TICKET_TEXT,
  support,
  type Ticket,
  TICKET_AREAS,
  TICKET_PRIORITIES,
} from "@/lib/settings/account/support";
import { changeTicketDraft, useTicketDraft } from "@/lib/settings/account/support-drafts";
import { Button, Field, Input, Notice, Select, TextArea, useAction } from "@/views/ui";
import { FilePicker } from "./FilePicker";

const MIN_SUBJECT = 3;
const MAX_SUBJECT = 150;

function optionsOf<Key extends string>(labels: Record<Key, string>) {
  return (Object.keys(labels) as Key[]).map((value) => ({ value, label: labels[value] }));
}

export function NewTicketForm({ onCreated }: { onCreated(id: string): void }) {
  const { area, priority, subject, description, files } = useTicketDraft();
  const { busy, error, setError, run } = useAction();

  function submit(event: FormEvent): void {
    event.preventDefault();
    const texts = { subject: subject.trim(), description: description.trim() };
    if (!area || texts.subject.length < MIN_SUBJECT || !texts.description) {
      return setError("Choose an area, and write a subject and a description.");
    }
    void run(async () => {
      const { id } = await support.create({ area, priority, ...texts }, files);
      changeTicketDraft();
      onCreated(id);
    });
  }

  return (
    <form className="ticket-form" onSubmit={submit}>
      <div className="ticket-form-pair">
        <Field label="Area">
          <Select
            placeholder="Select an area"
            options={optionsOf(TICKET_AREAS)}
            value={area}
            onChange={(chosen: Ticket["area"]) => changeTicketDraft({ area: chosen })}
          />
        </Field>
        <Field label="Priority">
          <Select
            options={optionsOf(TICKET_PRIORITIES)}
            value={priority}
            onChange={(chosen: Ticket["priority"]) => changeTicketDraft({ priority: chosen })}
          />
        </Field>
      </div>
      <Field label="Subject">
        <Input
          maxLength={MAX_SUBJECT}
          placeholder="A short summary of the problem"
          value={subject}
          onChange={(event) => changeTicketDraft({ subject: event.target.value })}
        />
      </Field>
      <Field label="Description">
        <TextArea
          rows={6}
          maxLength={MAX_TICKET_TEXT}
          placeholder="What happened, and what did you expect?"
          value={description}
          onChange={(event) => changeTicketDraft({ description: event.target.value })}
        />
      </Field>
      <FilePicker files={files} onChange={(chosen) => changeTicketDraft({ files: chosen })} />
      {error && <Notice tone="danger">{error}</Notice>}
      <Button variant="primary" type="submit" busy={busy}>
        {busy ? "Sending…" : "Submit ticket"}
      </Button>
    </form>
  );
}
