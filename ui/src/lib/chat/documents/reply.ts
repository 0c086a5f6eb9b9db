// A document reply is ordinary message text in which a hidden marker parts the intro from the document.

export type DocumentFormat = "pdf" | "docx" | "md";

export interface DocumentMarker {
  title?: string;
  format: DocumentFormat;
  canvas?: true;
}

export interface DocumentReply {
  intro: string;
  document: string;
  marker: DocumentMarker;
}

const LAYOUT_VERSION = 2;
const MARKER = /<!--\s*zuvo-document\s+(\{[\s\S]*?\})\s*-->/;
const WRAPPER_TAG = "(?:markdown|md|docs?|documents?|canvas|doc[-_]?canvas|text|txt|plain|plaintext)";
const opener = (tag: string) => `\`\`\`${tag}[ \\t]*\\r?\\n`;
const OPENER = opener(`${WRAPPER_TAG}?`);
const WHOLE_FENCE = new RegExp(`^(?:\\d+[.)]\\s*)?${OPENER}([\\s\\S]*)\`\`\`$`, "i");
const LEADING_NUMBER = new RegExp(`^\\d+[.)]\\s*(?:${OPENER}\\s*)?(?=#{1,6}\\s)`, "i");
// Untagged, an unclosed opener may begin a code block whose first line is a "# " comment.
const LEADING_OPENER = new RegExp(`^${opener(WRAPPER_TAG)}\\s*(?=#{1,6}\\s)`, "i");

export function documentFormat(word: unknown): DocumentFormat {
  const name = typeof word === "string" ? word.trim().toLowerCase().replace(/^\./, "") : "";
  if (["docx", "doc", "word", "msword"].includes(name)) return "docx";
  return ["md", "markdown", "txt", "text"].includes(name) ? "md" : "pdf";
}

export function formatSpec(word: unknown): Omit<DocumentMarker, "title"> {
  const isCanvas = typeof word === "string" && word.trim().toLowerCase() === "canvas";
  return isCanvas ? { format: "pdf", canvas: true } : { format: documentFormat(word) };
}

export function wrapDocument(intro: string, document: string, marker: DocumentMarker): string {
  const fields = JSON.stringify({ ...marker, v: LAYOUT_VERSION }).replaceAll("--", "-\\u002d");
  return `${intro ? `${intro}\n\n` : ""}<!--zuvo-document ${fields}-->\n\n${document}`.trimEnd();
}

export function readDocumentReply(text: string): DocumentReply | null {
  const match = MARKER.exec(text);
  if (!match?.[1]) return null;
  let fields: Record<string, unknown>;
  try {
    fields = JSON.parse(match[1]);
  } catch {
    return null;
  }
  const title = typeof fields.title === "string" ? fields.title.trim() : "";
  const marker: DocumentMarker = {
    ...(title && { title }),
    format: documentFormat(fields.format),
    ...(fields.canvas === true && { canvas: true }),
  };
  const before = text.slice(0, match.index).trim();
  const after = text.slice(match.index + match[0].length).trim();
  const olderLayout = fields.v !== LAYOUT_VERSION && !after;
  return olderLayout ? { intro: "", document: before, marker } : { intro: before, document: after, marker };
}

export function cleanSummary(summary: unknown): string {
  const text = typeof summary === "string" ? summary.replace(/\s+/g, " ").trim() : "";
  return text.length >= 8 ? text.slice(0, 300) : "";
}

/** Takes off the fence or the numbering that models put around a document although told not to. */
export function unwrapDocument(text: string): string {
  const trimmed = text.trim();
  const fenced = trimmed.endsWith("```") ? WHOLE_FENCE.exec(trimmed)?.[1] : undefined;
  const body = fenced !== undefined && !fenced.includes("```") ? fenced.trim() : trimmed;
  return body.replace(LEADING_NUMBER, "").replace(LEADING_OPENER, "").trim();
}
