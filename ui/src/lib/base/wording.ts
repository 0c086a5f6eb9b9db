// Small pieces of wording that many views share.

export const collapseSpaces = (text: string) => text.replace(/\s+/g, " ").trim();

/** At most `limit` characters, the last of them an ellipsis when something was cut. */
export const ellipsize = (text: string, limit: number) =>
  text.length > limit ? `${text.slice(0, limit - 1)}…` : text;

export const firstLine = (text: string | undefined) => /\S.*/.exec(text ?? "")?.[0].trimEnd();

/** "1 file", "2 files". */
export const counted = (count: number, noun: string) => `${count} ${noun}${count === 1 ? "" : "s"}`;

export const fileName = (path: string) => path.split("/").findLast(Boolean) ?? path;

/** Lower case, with one space for every run of anything but letters and digits. For comparing texts. */
export function comparableText(text: string): string {
  return text
    .toLowerCase()
    .replace(/[^\p{L}\p{M}\p{N}]+/gu, " ")
    .trim();
}

/** "1h 5m", "2m 30s" or "12s". */
export function formatDuration(milliseconds: number): string {
  const seconds = Math.max(0, Math.floor(milliseconds / 1000));
  const minutes = Math.floor(seconds / 60);
  if (minutes >= 60) return `${Math.floor(minutes / 60)}h ${minutes % 60}m`;
  return minutes > 0 ? `${minutes}m ${seconds % 60}s` : `${seconds}s`;
}

/** A number with at most that many decimals and no trailing zeros. */
export const rounded = (value: number, decimals: number) => String(Number(value.toFixed(decimals)));

// Controls other than line breaks and tabs, and format characters such as the bidirectional overrides.
const HIDDEN = /(?![\n\t])[\p{Cc}\p{Cf}]/gu;

export const hasHidden = (text: string) => text.search(HIDDEN) >= 0;

/**
 * The text with every character that shows nothing, or that reorders what follows it, written as its code.
 * For what a user reads before trusting it to run.
 */
export const revealHidden = (text: string) =>
  text.replace(HIDDEN, (character) => `\\u{${character.codePointAt(0)?.toString(16).toUpperCase()}}`);

/** The first `limit` characters as a reader counts them: an emoji made of several code points is one. */
export const firstCharacters = (text: string, limit: number) =>
  [...new Intl.Segmenter().segment(text)]
    .slice(0, limit)
    .map(({ segment }) => segment)
    .join("");

export const titleCase = (text: string) => text.charAt(0).toUpperCase() + text.slice(1);
