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

/** Code between fences that are longer than any run of back-quotes inside, so nothing in it can close them. */
export function fenced(code: string, language = ""): string {
  const longest = Math.max(2, ...Array.from(code.matchAll(/`+/g), ([run]) => run.length));
  const fence = "`".repeat(longest + 1);
  return `${fence}${language}\n${code}\n${fence}`;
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
      return fenced(inline(), node.attrs?.language ?? "");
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
