// What the text before the caret asks for: a menu of mentions or commands, or the rest of a word.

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

/** The words of the given texts, most recent first. */
export function buildVocabulary(texts: readonly string[]): string[] {
  const words = new Map<string, string>();
  for (const text of texts.slice(-80).reverse())
    for (const word of (text.slice(-8000).match(/[\p{L}_][\p{L}\p{M}\p{N}_-]{2,63}/gu) ?? []).reverse())
      if (!words.has(word.toLowerCase())) words.set(word.toLowerCase(), word);
  return [...words.values()];
}

/** The text with its last word completed. */
export function completeWord(text: string, vocabulary: readonly string[]): string | undefined {
  const typed =
    text
      .split(/[\s([{]/)
      .at(-1)
      ?.toLowerCase() ?? "";
  if (typed.length < 2) return undefined;
  const word = vocabulary.find(
    (known) => known.length > typed.length && known.toLowerCase().startsWith(typed),
  );
  return word && text + word.slice(typed.length);
}
