import { useEffect, useState } from "react";
import { support, type Ticket, TICKET_AREAS, ticketTime } from "@/lib/settings/account/support";
import { describeThrown } from "@/lib/platform/errors";
import { EmptyState, ErrorState, LoadingState } from "@/views/ui";
import { StatusChip } from "./StatusChip";

// Read tickets keep the dot's room, so that every subject starts at the same place.
const NEW_REPLY = { role: "img", "aria-label": "New reply", title: "New reply" } as const;
const HIDDEN = { "aria-hidden": true } as const;

export function TicketList({ onOpen }: { onOpen(id: string): void }) {
  const [tickets, setTickets] = useState<Ticket[]>();
  const [error, setError] = useState<string>();
  useEffect(() => void support.list().then(setTickets, (failure) => setError(describeThrown(failure))), []);

  if (error) return <ErrorState message={error} />;
  if (!tickets) return <LoadingState />;
  if (tickets.length === 0)
    return <EmptyState icon="help">No tickets yet. Open one and our team will reply here.</EmptyState>;
  return (
    <div className="ticket-list">
      {tickets.map(({ id, number, subject, area, status, unread, updatedAt }) => (
        <button key={id} type="button" className="ticket-summary" onClick={() => onOpen(id)}>
          <span
            className="ticket-unread"
            data-unread={unread || undefined}
            {...(unread ? NEW_REPLY : HIDDEN)}
          />
          <span className="ticket-title">
            <strong className="truncate">{subject}</strong>
            <small>
              #{number} · {TICKET_AREAS[area]} · {ticketTime(updatedAt)}
            </small>
          </span>
          <StatusChip status={status} />
        </button>
      ))}
    </div>
  );
}
