import { textOf } from "@/lib/base/rich-blocks/chart";
import { Formula } from "../Formula";

/** Text with the little formatting that rich blocks allow: math, bold and code. */
export function Inline({ text }: { text: unknown }) {
  return textOf(text)
    .split(/(\$\$.+?\$\$|\*\*.+?\*\*|`.+?`)/)
    .map((part, index) => {
      if (index % 2 === 0) return part;
      if (part.startsWith("$")) return <Formula key={index} latex={part.slice(2, -2)} />;
      if (part.startsWith("*")) return <strong key={index}>{part.slice(2, -2)}</strong>;
      return (
        <code key={index} className="markdown-code">
          {part.slice(1, -1)}
        </code>
      );
    });
}
