/** What was written to support and not sent yet. It lasts as long as the page: going back to the list keeps it. */
import { create } from "zustand";
import type { Ticket } from "./support";

export interface TicketDraft {
  area?: Ticket["area"];
  priority: Ticket["priority"];
  subject: string;
  description: string;
  files: File[];
}

export interface ReplyDraft {
  text: string;
  files: File[];
}

const NEW_TICKET: TicketDraft = { priority: "normal", subject: "", description: "", files: [] };
const NO_REPLY: ReplyDraft = { text: "", files: [] };

const useDrafts = create<{ ticket: TicketDraft; replies: Partial<Record<string, ReplyDraft>> }>(() => ({
  ticket: NEW_TICKET,
  replies: {},
}));

export const useTicketDraft = () => useDrafts(({ ticket }) => ticket);

/** Without a change, the form starts afresh. */
export function changeTicketDraft(change?: Partial<TicketDraft>): void {
  useDrafts.setState(({ ticket }) => ({ ticket: change ? { ...ticket, ...change } : NEW_TICKET }));
}

export const useReplyDraft = (ticketId: string) => useDrafts(({ replies }) => replies[ticketId] ?? NO_REPLY);

/** Without a change, the reply starts afresh. */
export function changeReplyDraft(ticketId: string, change?: Partial<ReplyDraft>): void {
  useDrafts.setState(({ replies }) => ({
    replies: { ...replies, [ticketId]: change && { ...(replies[ticketId] ?? NO_REPLY), ...change } },
  }));
}
