import { TEMPLATE_IDS, type DocumentMeta } from "./model";

const FRONT_MATTER = /^\uFEFF?---[ \t]*\n([\s\S]*?)\n---[ \t]*(?:\n|$)/;

function readEntry(key: string, value: string): DocumentMeta {
  if (["title", "subtitle", "author", "date"].includes(key)) return { [key]: value };
  if (key === "cover") return { cover: /^(true|yes|on|1)$/i.test(value) };
  const template = key === "template" && TEMPLATE_IDS.find((id) => id === value.toLowerCase());
  return template ? { template } : {};
}

/** A block without one known key is no front matter: it stays in the body. */
export function splitFrontMatter(markdown: string): { meta: DocumentMeta; body: string } {
  const text = markdown.replace(/\r\n?/g, "\n");
  const [block = "", entries = ""] = FRONT_MATTER.exec(text) ?? [];
  const meta: DocumentMeta = {};
  for (const line of entries.split("\n")) {
    const [, key = "", written = ""] = /^\s*([\w-]+)\s*:(.*)$/.exec(line) ?? [];
    const value = written.trim().replace(/^(["'])(.*)\1$/, "$2");
    if (value) Object.assign(meta, readEntry(key.toLowerCase(), value));
  }
  return { meta, body: Object.keys(meta).length > 0 ? text.slice(block.length) : text };
}

export function stripFrontMatter(markdown: string): string {
  return splitFrontMatter(markdown).body;
}
