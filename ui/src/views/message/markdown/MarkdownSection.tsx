import type { Element } from "hast";
import { memo } from "react";
import ReactMarkdown, { type Components, type Options } from "react-markdown";
import remarkGfm from "remark-gfm";
import remarkMath from "remark-math";
import { liveWords } from "@/lib/markdown/live-words";
import { normalizeMath } from "@/lib/markdown/math";
import { Fence } from "./Fence";
import { Formula } from "./Formula";
import { Link } from "./Link";

const DIALECT: Options["remarkPlugins"] = [remarkGfm, [remarkMath, { singleDollarTextMath: false }]];
const LIVE = [liveWords];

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

/** Raw HTML in the text is shown as text. A fence that is still open runs to the end, as code. */
export const MarkdownSection = memo(function MarkdownSection({
  text,
  live,
}: {
  text: string;
  live?: boolean;
}) {
  return (
    <ReactMarkdown remarkPlugins={DIALECT} rehypePlugins={live ? LIVE : undefined} components={COMPONENTS}>
      {normalizeMath(text)}
    </ReactMarkdown>
  );
});
