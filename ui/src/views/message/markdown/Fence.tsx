import { lazy, memo, Suspense } from "react";
import { looksLikeFlow } from "@/lib/base/rich-blocks/lines";
import { CodeBlock } from "./CodeBlock";
import { Formula } from "./Formula";

const RichBlock = lazy(async () => ({ default: (await import("./rich/RichBlock")).RichBlock }));

const RICH_LANGUAGES = new Set(["flow", "rank", "status", "chart", "ui", "hero", "source", "card", "cards"]);
const PLAIN_LANGUAGES = new Set(["", "text", "plaintext", "txt"]);

/** A fenced block, shown as its language asks: as a formula, a rich block or code. */
export const Fence = memo(function Fence({ language, text }: { language: string; text: string }) {
  if (language === "math") return <Formula latex={text} display />;
  const rich = PLAIN_LANGUAGES.has(language) && looksLikeFlow(text) ? "flow" : language;
  if (!RICH_LANGUAGES.has(rich)) return <CodeBlock code={text} language={language} />;
  return (
    <Suspense fallback={<div className="markdown-placeholder" />}>
      <RichBlock language={rich} text={text} />
    </Suspense>
  );
});
