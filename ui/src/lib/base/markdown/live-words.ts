// A rehype plugin for text that is still arriving: each word gets an element to fade in, and a caret ends the text.
import type { Element, ElementContent, Root } from "hast";

const UNWRAPPED = new Set(["pre", "code", "svg", "math"]);
const WITHOUT_CARET = new Set(["pre", "table", "hr", "br", "img", "input"]);

const span = (className: string, children: ElementContent[]): Element => ({
  type: "element",
  tagName: "span",
  properties: { className: [className] },
  children,
});

const isOpaque = (element: Element) =>
  UNWRAPPED.has(element.tagName) || String(element.properties.className).includes("katex");

function wrapWords(parent: Root | Element): void {
  parent.children = (parent.children as ElementContent[]).flatMap((child) => {
    if (child.type === "element" && !isOpaque(child)) wrapWords(child);
    if (child.type !== "text" || !child.value.trim()) return [child];
    return (child.value.match(/\s*\S+\s*/g) ?? []).map((value) =>
      span("markdown-word", [{ type: "text", value }]),
    );
  });
}

function caretHolder(parent: Root | Element): Root | Element | undefined {
  const last = parent.children.findLast((child) => child.type !== "text" || child.value.trim());
  if (last?.type !== "element") return parent;
  if (WITHOUT_CARET.has(last.tagName)) return undefined;
  return isOpaque(last) ? parent : caretHolder(last);
}

export function liveWords() {
  return (tree: Root) => {
    const holder = caretHolder(tree);
    wrapWords(tree);
    holder?.children.push(span("markdown-caret", []));
  };
}
