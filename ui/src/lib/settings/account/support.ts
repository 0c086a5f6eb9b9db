import { serviceJson, servicePath, serviceRequest } from "@/lib/platform/cloud";
import { saveBlob } from "@/lib/platform/save-file";

export const TICKET_AREAS = {
  billing: "Billing & payments",
  account: "Account & login",
  chat: "Chat & models",
  code: "Code",
  desktop: "Desktop & Extension",
  organization: "Organization & team",
  feature_request: "Feature request",
  other: "Other",
};
export const TICKET_PRIORITIES = { low: "Low", normal: "Normal", high: "High" };
export const TICKET_STATUSES = {
  open: "Open",
  in_progress: "In progress",
  waiting_for_user: "Waiting for you",
  resolved: "Resolved",
  closed: "Closed",
};

export const MAX_TICKET_FILES = 3;
export const MAX_TICKET_FILE_BYTES = 5 * 1024 * 1024;
export const MAX_TICKET_TEXT = 5000;

export interface TicketAttachment {
  id: string;
  name: string;
}

export interface Ticket {
  id: string;
  number: number;
  subject: string;
  area: keyof typeof TICKET_AREAS;
  priority: keyof typeof TICKET_PRIORITIES;
  status: keyof typeof TICKET_STATUSES;
  /** Support has replied since the user last looked. */
  unread?: boolean;
  updatedAt: string;
  messages?: { fromStaff: boolean; createdAt: string; body: string; attachments?: TicketAttachment[] }[];
}

type NewTicket = Pick<Ticket, "area" | "priority" | "subject"> & { description: string };

const failureText = "Something went wrong.";

function postForm<Answer>(path: string, fields: Record<string, string>, files: File[]): Promise<Answer> {
  const body = new FormData();
  for (const [name, value] of Object.entries(fields)) body.append(name, value);
  for (const file of files) body.append("files", file);
  return serviceJson(path, { method: "POST", body, failureText });
}

export const support = {
  list: () => serviceJson<Ticket[]>("/support/tickets", { failureText }),
  read: (id: string) => serviceJson<Ticket>(servicePath`/support/tickets/${id}`, { failureText }),
  create: (ticket: NewTicket, files: File[]) => postForm<{ id: string }>("/support/tickets", ticket, files),
  reply: (id: string, body: string, files: File[]) =>
    postForm(servicePath`/support/tickets/${id}/messages`, { body }, files),
  close: (id: string) =>
    serviceJson(servicePath`/support/tickets/${id}/close`, { method: "POST", failureText }),

  async download(id: string, attachment: TicketAttachment): Promise<void> {
    const response = await serviceRequest(servicePath`/support/tickets/${id}/attachments/${attachment.id}`, {
      failureText,
    });
    await saveBlob(await response.blob(), attachment.name);
  },
};

export function ticketTime(time: string): string {
  return new Date(time).toLocaleString(undefined, { dateStyle: "medium", timeStyle: "short" });
}
