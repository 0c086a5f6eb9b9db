// The rich editor's document as the text that is sent. Nothing is escaped: the model gets what was typed.
import type { JSONContent } from "@tiptap/core";

const MARKS: Record<string, string> = { bold: "**", italic: "*", strike: "~~", code: "`" };

function inlineText({ type, text = "", marks = [] }: JSONContent): string {
  if (type === "hardBreak") return "\n";
  return marks.reduce((inner, mark) => {
    const href = String(mark.attrs?.href);
    if (mark.type === "link") return href.endsWith(text) ? inner : `[${inner}](${href})`;
    const sign = MARKS[mark.type] ?? "";
    return sign + inner + sign;
  }, text);
}

function listText({ type, attrs, content = [] }: JSONContent): string {
  const items = content.map((item, index) => {
    const marker = type === "orderedList" ? `${Number(attrs?.start ?? 1) + index}. ` : "- ";
    return (
      marker +
      (item.content ?? [])
        .map(documentText)
        .join("\n")
        .replaceAll("\n", `\n${" ".repeat(marker.length)}`)
    );
  });
  return items.join("\n");
}

export function documentText(node: JSONContent): string {
  const inline = () => (node.content ?? []).map(inlineText).join("");
  const blocks = () => (node.content ?? []).map(documentText).join("\n\n").replace(/\n+$/, "");
  switch (node.type) {
    case "paragraph":
      return inline();
    case "heading":
      return `${"#".repeat(Number(node.attrs?.level))} ${inline()}`;
    case "codeBlock":
      return `\`\`\`${node.attrs?.language ?? ""}\n${inline()}\n\`\`\``;
    case "blockquote":
      return blocks().replace(/^/gm, "> ");
    case "bulletList":
    case "orderedList":
      return listText(node);
    case "horizontalRule":
      return "---";
    default:
      return blocks();
  }
}

/** Text as it stands, with a hard break for each line break. */
export function literalContent(text: string): JSONContent[] {
  return text
    .split(/\r?\n/)
    .flatMap((line, index) => [
      ...(index > 0 ? [{ type: "hardBreak" }] : []),
      ...(line ? [{ type: "text", text: line }] : []),
    ]);
}
