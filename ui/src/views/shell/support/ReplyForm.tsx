import type { FormEvent } from "react";
import { MAX_TICKET_TEXT, support } from "@/lib/settings/account/support";
import { changeReplyDraft, useReplyDraft } from "@/lib/settings/account/support-drafts";
import { Button, Notice, TextArea, useAction } from "@/views/ui";
import { FilePicker } from "./FilePicker";

export function ReplyForm({ ticketId, onSent }: { ticketId: string; onSent(): Promise<void> }) {
  const { text: reply, files } = useReplyDraft(ticketId);
  const { busy, error, run } = useAction();

  function submit(event: FormEvent): void {
    event.preventDefault();
    void run(async () => {
      await support.reply(ticketId, reply.trim(), files);
      changeReplyDraft(ticketId);
      await onSent();
    });
  }

  return (
    <form className="ticket-form" onSubmit={submit}>
      <TextArea
        rows={3}
        maxLength={MAX_TICKET_TEXT}
        placeholder="Write a reply"
        aria-label="Write a reply"
        value={reply}
        onChange={(event) => changeReplyDraft(ticketId, { text: event.target.value })}
      />
      <FilePicker files={files} onChange={(chosen) => changeReplyDraft(ticketId, { files: chosen })} />
      {error && <Notice tone="danger">{error}</Notice>}
      <Button variant="primary" type="submit" busy={busy} disabled={!reply.trim()}>
        {busy ? "Sending…" : "Send"}
      </Button>
    </form>
  );
}
