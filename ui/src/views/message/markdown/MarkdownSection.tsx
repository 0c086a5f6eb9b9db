import type { Element, ElementContent, Root } from "hast";
import { toJsxRuntime } from "hast-util-to-jsx-runtime";
import { memo } from "react";
import { Fragment, jsx, jsxs } from "react/jsx-runtime";
import { type Components, defaultUrlTransform } from "react-markdown";
import { liveWords } from "@/lib/base/markdown/live-words";
import { parseSection } from "@/lib/base/markdown/parse";
import { Fence } from "./Fence";
import { Formula } from "./Formula";
import { Link } from "../Link";

const wrapLiveWords = liveWords();

const textOf = (code?: Element) => (code?.children[0]?.type === "text" ? code.children[0].value : "");
const languageOf = (code?: Element) =>
  /language-([^,]+)/.exec(String(code?.properties.className))?.[1]?.toLowerCase() ?? "";

const COMPONENTS: Components = {
  a: ({ href, children }) => <Link href={href}>{children}</Link>,
  img: ({ src, alt }) => <img src={src || undefined} alt={alt} loading="lazy" referrerPolicy="no-referrer" />,
  table: ({ children }) => (
    <div className="markdown-table">
      <table>{children}</table>
    </div>
  ),
  code: ({ node }) =>
    languageOf(node) === "math" ? (
      <Formula latex={textOf(node)} />
    ) : (
      <code className="markdown-code">{textOf(node)}</code>
    ),
  pre: ({ node }) => {
    const code = node?.children.find((child) => child.type === "element");
    return <Fence language={languageOf(code)} text={textOf(code).replace(/\n$/, "")} />;
  },
};

/** Raw HTML becomes plain text, and a link or picture with an unsafe address loses it. */
function disarm(parent: Root | Element): void {
  parent.children = parent.children.map((child): ElementContent => {
    if (child.type === "raw") return { type: "text", value: child.value };
    if (child.type !== "element") return child as ElementContent;
    for (const key of ["href", "src"])
      if (key in child.properties) child.properties[key] = defaultUrlTransform(String(child.properties[key]));
    disarm(child);
    return child;
  });
}

/** A fence that is still open runs to the end, as code. */
export const MarkdownSection = memo(function MarkdownSection({
  text,
  live,
}: {
  text: string;
  live?: boolean;
}) {
  const tree = parseSection(text);
  if (live) wrapLiveWords(tree);
  disarm(tree);
  return toJsxRuntime(tree, {
    Fragment,
    jsx,
    jsxs,
    components: COMPONENTS,
    ignoreInvalidStyle: true,
    passKeys: true,
    passNode: true,
  });
});
