/** What is typed in the chat area's boxes and not sent yet: it is kept for the next start. */
import { readStored, writeStored } from "@/lib/base/storage";

/** A box's place: a chat's id, or where chats begin. */
export const DRAFT_PLACES = {
  launcher: "chat-launcher",
  project: (id: string) => `chat-project-${id}`,
  avatar: (id: string) => `chat-avatar-${id}`,
};

/** Under the key that the code area also clears as it sends. */
const keyOf = (place: string) => `draft_${place}`;

/** The props of a composer whose draft is kept for this place; sending empties the box, and so the draft. */
export function keptDraft(place: string) {
  return {
    draft: readStored(keyOf(place)) ?? "",
    onDraftChange: (text: string) => void writeStored(keyOf(place), text === "" ? undefined : text),
  };
}
