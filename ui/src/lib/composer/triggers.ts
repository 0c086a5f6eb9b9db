// What the text before the caret asks for: a menu of mentions or commands.

export interface MenuEntry {
  id: string;
  label: string;
  detail?: string;
}

export interface Trigger {
  kind: "mention" | "command";
  query: string;
}

export function triggerAt(beforeCaret: string, inFirstBlock: boolean): Trigger | undefined {
  const word = beforeCaret.split(/\s/).at(-1) ?? "";
  if (word.startsWith("@")) return { kind: "mention", query: word.slice(1) };
  if (word.startsWith("/") && word === beforeCaret && inFirstBlock)
    return { kind: "command", query: word.slice(1) };
  return undefined;
}

export function fuzzyMatches(query: string, text: string): boolean {
  const lower = text.toLowerCase();
  let at = 0;
  return [...query.toLowerCase()].every((character) => (at = lower.indexOf(character, at) + 1) > 0);
}

/** Whether picking the command leaves it in the box to be completed, rather than running it. */
export const isTypedCommand = (entry: MenuEntry) => /^(skill|command|typed):/.test(entry.id);
