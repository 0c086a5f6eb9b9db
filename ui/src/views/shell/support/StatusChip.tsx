import { type Ticket, TICKET_STATUSES } from "@/lib/settings/account/support";
import { Badge, type Tone } from "@/views/ui";

const TONES: Record<Ticket["status"], Tone> = {
  open: "info",
  in_progress: "accent",
  waiting_for_user: "warning",
  resolved: "success",
  closed: "neutral",
};

export function StatusChip({ status }: Pick<Ticket, "status">) {
  return <Badge tone={TONES[status]}>{TICKET_STATUSES[status]}</Badge>;
}
