import { useCallback, useEffect, useState } from "react";
import {
  support,
  type Ticket,
  TICKET_AREAS,
  TICKET_PRIORITIES,
  ticketTime,
} from "@/lib/settings/account/support";
import { describeThrown } from "@/lib/platform/errors";
import { repeat } from "@/lib/base/repeat";
import { askConfirm, Button, ErrorState, LoadingState, Notice, useAction } from "@/views/ui";
import { ReplyForm } from "./ReplyForm";
import { StatusChip } from "./StatusChip";

const REFRESH_MS = 20_000;
const CLOSE_CONFIRM = {
  title: "Close this ticket?",
  body: "You cannot reply to a closed ticket.",
  confirmLabel: "Close ticket",
};

export function TicketThread({ id }: { id: string }) {
  const [ticket, setTicket] = useState<Ticket>();
  const [loadError, setLoadError] = useState<string>();
  const { busy, error, run } = useAction();
  const refresh = useCallback(
    () => support.read(id).then(setTicket, (failure) => setLoadError(describeThrown(failure))),
    [id],
  );
  useEffect(() => repeat(REFRESH_MS, refresh), [refresh]);

  async function close(): Promise<void> {
    if (await askConfirm(CLOSE_CONFIRM)) await run(() => support.close(id).then(refresh));
  }

  if (!ticket) return loadError ? <ErrorState message={loadError} /> : <LoadingState />;
  const isClosed = ticket.status === "closed";
  return (
    <>
      <header className="ticket-summary">
        <span className="ticket-title">
          <strong>{ticket.subject}</strong>
          <small>
            #{ticket.number} · {TICKET_AREAS[ticket.area]} · {TICKET_PRIORITIES[ticket.priority]}
          </small>
        </span>
        <StatusChip status={ticket.status} />
        {!isClosed && (
          <Button size="sm" disabled={busy} onClick={close}>
            Close ticket
          </Button>
        )}
      </header>
      {ticket.messages?.map(({ fromStaff, createdAt, body, attachments }, at) => (
        <article key={at} className="ticket-message" data-staff={fromStaff || undefined}>
          <small>
            <strong>{fromStaff ? "Support team" : "You"}</strong> {ticketTime(createdAt)}
          </small>
          <p className="selectable">{body}</p>
          <div className="ticket-files">
            {attachments?.map((attachment) => (
              <Button
                key={attachment.id}
                size="sm"
                onClick={() => run(() => support.download(id, attachment).then(refresh))}
              >
                ↓ <span className="truncate">{attachment.name}</span>
              </Button>
            ))}
          </div>
        </article>
      ))}
      {error && <Notice tone="danger">{error}</Notice>}
      {isClosed ? (
        <Notice>This ticket is closed. Open a new one if you still need help.</Notice>
      ) : (
        <ReplyForm ticketId={id} onSent={refresh} />
      )}
    </>
  );
}
