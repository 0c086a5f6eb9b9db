// How the text of a user's message is shown.

export interface FileReference {
  path: string;
  from?: string;
  to?: string;
}

const FILE_REFERENCE = /(?<=^|\s)@(\S*?\.[a-z\d]{1,10})(?:#L(\d+)(?:-(\d+))?)?(?=[.,;:!?)\]]*(?:\s|$))/gi;
const MARKDOWN_MARK = /^\s*(#{1,4} |[-*+] |\d+[.)] |> )|`|\*\*.+\*\*|\[.+\]\(.+\)/m;

export function splitFileReferences(text: string): (string | FileReference)[] {
  const parts: (string | FileReference)[] = [];
  let at = 0;
  for (const match of text.matchAll(FILE_REFERENCE)) {
    parts.push(text.slice(at, match.index), { path: match[1] ?? "", from: match[2], to: match[3] });
    at = match.index + match[0].length;
  }
  return [...parts, text.slice(at)];
}

export const hasMarkdownMarks = (text: string) => MARKDOWN_MARK.test(text);
