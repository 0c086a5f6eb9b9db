/**
 * What was written to support and not sent yet. Its text is stored as it is typed, so that going back to the
 * list, a restart or a crash keeps it; the files chosen last only as long as the page, which cannot keep them.
 */
import { create } from "zustand";
import { asRecord, asText } from "@/lib/base/json";
import { readStoredJson, writeStoredJson } from "@/lib/base/storage";
import { type Ticket, TICKET_AREAS, TICKET_PRIORITIES } from "./support";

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

interface Drafts {
  ticket: TicketDraft;
  replies: Partial<Record<string, ReplyDraft>>;
}

const STORAGE_KEY = "zuvo.supportDrafts";
const NEW_TICKET: TicketDraft = { priority: "normal", subject: "", description: "", files: [] };
const NO_REPLY: ReplyDraft = { text: "", files: [] };

const keyOf = <Key extends string>(labels: Record<Key, string>, value: unknown) =>
  Object.keys(labels).find((key) => key === value) as Key | undefined;

function storedDrafts(): Drafts {
  const stored = asRecord(readStoredJson(STORAGE_KEY));
  const ticket = asRecord(stored.ticket);
  const replies = Object.entries(asRecord(stored.replies)).flatMap(([id, text]) => {
    const typed = asText(text);
    return typed ? [[id, { text: typed, files: [] as File[] }] as const] : [];
  });
  return {
    ticket: {
      area: keyOf(TICKET_AREAS, ticket.area),
      priority: keyOf(TICKET_PRIORITIES, ticket.priority) ?? NEW_TICKET.priority,
      subject: asText(ticket.subject) ?? "",
      description: asText(ticket.description) ?? "",
      files: [],
    },
    replies: Object.fromEntries(replies),
  };
}

function store({ ticket: { files: _files, ...ticket }, replies }: Drafts): void {
  const texts = Object.entries(replies).flatMap(([id, reply]) => (reply?.text ? [[id, reply.text]] : []));
  writeStoredJson(STORAGE_KEY, { ticket, replies: Object.fromEntries(texts) });
}

const useDrafts = create<Drafts>(storedDrafts);

function change(update: (drafts: Drafts) => Partial<Drafts>): void {
  useDrafts.setState(update);
  store(useDrafts.getState());
}

export const useTicketDraft = () => useDrafts(({ ticket }) => ticket);

/** Without a change, the form starts afresh. */
export function changeTicketDraft(ticketChange?: Partial<TicketDraft>): void {
  change(({ ticket }) => ({ ticket: ticketChange ? { ...ticket, ...ticketChange } : NEW_TICKET }));
}

export const useReplyDraft = (ticketId: string) => useDrafts(({ replies }) => replies[ticketId] ?? NO_REPLY);

/** Without a change, the reply starts afresh. */
export function changeReplyDraft(ticketId: string, replyChange?: Partial<ReplyDraft>): void {
  change(({ replies }) => ({
    replies: {
      ...replies,
      [ticketId]: replyChange && { ...(replies[ticketId] ?? NO_REPLY), ...replyChange },
    },
  }));
}
