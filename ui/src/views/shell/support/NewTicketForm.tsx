import { type FormEvent, useState } from "react";
import {
  MAX_TICKET_TEXT,
  support,
  type Ticket,
  TICKET_AREAS,
  TICKET_PRIORITIES,
} from "@/lib/settings/account/support";
import { Button, Field, Input, Notice, Select, TextArea, useAction } from "@/views/ui";
import { FilePicker } from "./FilePicker";

const MIN_SUBJECT = 3;
const MAX_SUBJECT = 150;

function optionsOf<Key extends string>(labels: Record<Key, string>) {
  return (Object.keys(labels) as Key[]).map((value) => ({ value, label: labels[value] }));
}

export function NewTicketForm({ onCreated }: { onCreated(id: string): void }) {
  const [area, setArea] = useState<Ticket["area"]>();
  const [priority, setPriority] = useState<Ticket["priority"]>("normal");
  const [subject, setSubject] = useState("");
  const [description, setDescription] = useState("");
  const [files, setFiles] = useState<File[]>([]);
  const { busy, error, setError, run } = useAction();

  function submit(event: FormEvent): void {
    event.preventDefault();
    const texts = { subject: subject.trim(), description: description.trim() };
    if (!area || texts.subject.length < MIN_SUBJECT || !texts.description) {
      return setError("Choose an area, and write a subject and a description.");
    }
    void run(async () => onCreated((await support.create({ area, priority, ...texts }, files)).id));
  }

  return (
    <form className="ticket-form" onSubmit={submit}>
      <div className="ticket-form-pair">
        <Field label="Area">
          <Select
            placeholder="Select an area"
            options={optionsOf(TICKET_AREAS)}
            value={area}
            onChange={setArea}
          />
        </Field>
        <Field label="Priority">
          <Select options={optionsOf(TICKET_PRIORITIES)} value={priority} onChange={setPriority} />
        </Field>
      </div>
      <Field label="Subject">
        <Input
          maxLength={MAX_SUBJECT}
          placeholder="A short summary of the problem"
          value={subject}
          onChange={(event) => setSubject(event.target.value)}
        />
      </Field>
      <Field label="Description">
        <TextArea
          rows={6}
          maxLength={MAX_TICKET_TEXT}
          placeholder="What happened, and what did you expect?"
          value={description}
          onChange={(event) => setDescription(event.target.value)}
        />
      </Field>
      <FilePicker files={files} onChange={setFiles} />
      {error && <Notice tone="danger">{error}</Notice>}
      <Button variant="primary" type="submit" busy={busy}>
        {busy ? "Sending…" : "Submit ticket"}
      </Button>
    </form>
  );
}
