// Turns what is on the clipboard into markdown.

const DROPPED = new Set(["style", "script", "noscript", "head", "meta", "link", "title", "xml", "template"]);
const BLOCKS = new Set(["p", "div", "tr", "table", "section", "article"]);
const MARKS: Record<string, string> = {
  strong: "**",
  b: "**",
  em: "*",
  i: "*",
  del: "~~",
  s: "~~",
  code: "`",
};
const OFFICE_MARKER = /urn:schemas-microsoft-com:office|WordSection|class="?Mso/i;

const block = (text: string) => `\n\n${text}\n\n`;
const childrenText = (node: Node) => [...node.childNodes].map(convert).join("");

function listText(list: Element): string {
  const start = Number(list.getAttribute("start") ?? 1);
  return [...list.children]
    .filter((child) => child.localName === "li")
    .map((item, index) => {
      const marker = list.localName === "ol" ? `${start + index}.` : "-";
      return `${marker} ${childrenText(item).trim().replace(/ *\n+/g, "\n  ")}`;
    })
    .join("\n");
}

function convert(node: Node): string {
  if (node instanceof Text) return node.data.replace(/\s+/g, " ");
  if (!(node instanceof Element) || DROPPED.has(node.localName)) return "";
  const tag = node.localName;
  if (tag === "br") return "  \n";
  if (tag === "hr") return block("---");
  if (tag === "ul" || tag === "ol") return block(listText(node));
  if (tag === "pre") {
    const language = /language-(\S+)/.exec(node.querySelector("code")?.className ?? "")?.[1] ?? "";
    return block(`\`\`\`${language}\n${node.textContent.replace(/\n$/, "")}\n\`\`\``);
  }

  const inner = childrenText(node);
  const text = inner.trim();
  const href = node.getAttribute("href") ?? "";
  if (!text) return inner;
  if (/^h[1-6]$/.test(tag)) return block(`${"#".repeat(Math.min(4, Number(tag[1])))} ${text}`);
  if (tag === "blockquote") return block(text.replace(/\n{3,}/g, "\n\n").replace(/^/gm, "> "));
  if (tag === "a" && /^(https?|mailto):/i.test(href)) return `[${text}](${href})`;
  if (tag === "td" || tag === "th") return `${text} `;
  if (Object.hasOwn(MARKS, tag)) return inner.replace(text, () => MARKS[tag] + text + MARKS[tag]);
  return BLOCKS.has(tag) ? block(text) : inner;
}

export function pastedMarkdown(html: string, plain: string): string {
  if (plain && OFFICE_MARKER.test(html)) return plain;
  const markdown = childrenText(new DOMParser().parseFromString(html, "text/html").body);
  return (
    markdown
      .replaceAll("\u00a0", " ")
      .replace(/\n\s*\n/g, "\n\n")
      .trim() || plain
  );
}

export function looksLikeMarkdown(text: string): boolean {
  return /```[\s\S]*```/.test(text) || (/\*\*.+\*\*/.test(text) && /^\s*([-*+]|\d+\.|#{1,6}) /m.test(text));
}
