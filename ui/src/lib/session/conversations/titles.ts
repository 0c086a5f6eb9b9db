export const NEW_CONVERSATION_TITLE = "New conversation";

const MESSAGE_TITLE_LIMIT = 42;
const MODEL_TITLE_LIMIT = 60;
const MODEL_TITLE_CUT = 57;

const oneLine = (text: string) => text.replace(/\s+/g, " ").trim();

/** A text of more than `limit` characters keeps `kept` of them and ends in an ellipsis. */
export function cutTitle(text: string, limit: number, kept = limit): string {
  const characters = [...text];
  return characters.length > limit ? `${characters.slice(0, kept).join("")}…` : text;
}

export function isPlaceholderTitle(title: string): boolean {
  return ["", "new conversation", "new chat", "untitled"].includes(title.trim().toLowerCase());
}

export function titleFromMessage(text: string): string {
  return cutTitle(oneLine(text), MESSAGE_TITLE_LIMIT) || NEW_CONVERSATION_TITLE;
}

/** Cleans a title that a model wrote. */
export function cleanModelTitle(text: string): string | undefined {
  const unquoted = (quoted: string) => quoted.trim().replace(/^["'`“”]+|["'`“”]+$/g, "");
  const title = oneLine(unquoted(unquoted(text).replace(/^title:/i, "")).replace(/[.?!]+$/, ""));
  return cutTitle(title, MODEL_TITLE_LIMIT, MODEL_TITLE_CUT) || undefined;
}
