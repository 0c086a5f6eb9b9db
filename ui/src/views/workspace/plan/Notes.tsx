import { type KeyboardEvent, useState } from "react";
import { type ProgressNote, selectProgressNotes, sessionStore, useSessionSelector } from "@/lib/session";
import { MAX_NOTE } from "@/lib/session/notes";
import { Badge, Button, Icon, IconButton, TextArea } from "@/views/ui";

const KINDS = { goal: "Goal", decision: "Decision", learned: "Learned", todo: "To do" };

function Note({ conversationId, note }: { conversationId: string; note: ProgressNote }) {
  const [draft, setDraft] = useState<string>();
  const kind = note.condensed ? "Earlier" : KINDS[note.kind];
  const cancel = () => setDraft(undefined);

  function save(): void {
    sessionStore.updateProgressNote(conversationId, note.id, draft ?? note.text);
    setDraft(undefined);
  }

  function onKeyDown(event: KeyboardEvent): void {
    const action =
      event.key === "Escape" ? cancel : event.key === "Enter" && !event.shiftKey ? save : undefined;
    if (!action || event.nativeEvent.isComposing) return;
    event.preventDefault();
    action();
  }

  if (draft !== undefined)
    return (
      <li className="plan-note-form">
        <TextArea
          autoFocus
          rows={3}
          aria-label={`Edit ${kind.toLowerCase()} note`}
          maxLength={note.condensed ? undefined : MAX_NOTE}
          value={draft}
          onChange={(event) => setDraft(event.target.value)}
          onKeyDown={onKeyDown}
        />
        <Button variant="ghost" size="sm" onClick={cancel}>
          Cancel
        </Button>
        <Button size="sm" onClick={save}>
          Save
        </Button>
      </li>
    );
  return (
    <li>
      <Badge>{kind}</Badge>
      <p className="selectable">{note.text}</p>
      <IconButton
        icon="pencil"
        size="sm"
        label="Edit note"
        tooltip="Edit"
        onClick={() => setDraft(note.text)}
      />
      <IconButton
        icon="trash"
        size="sm"
        danger
        label="Delete note"
        tooltip="Delete"
        onClick={() => sessionStore.deleteProgressNote(conversationId, note.id)}
      />
    </li>
  );
}

export function Notes({ conversationId }: { conversationId: string }) {
  const notes = useSessionSelector((session) => selectProgressNotes(session, conversationId));
  const [open, setOpen] = useState(true);
  return (
    <section className="plan-notes" aria-label="Notes">
      <button type="button" className="ws-row ws-heading" aria-expanded={open} onClick={() => setOpen(!open)}>
        <Icon name={open ? "chev-d" : "chev-r"} size={12} />
        Notes <span className="ws-count">{notes.length}</span>
      </button>
      {open && notes.length === 0 && <p className="ws-note">Notes the agent saves will appear here</p>}
      {open && notes.length > 0 && (
        <ul>
          {notes.map((note) => (
            <Note key={note.id} conversationId={conversationId} note={note} />
          ))}
        </ul>
      )}
    </section>
  );
}
