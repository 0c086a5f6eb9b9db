import { useLayoutEffect, useRef, useState } from "react";
import { hasMarkdownMarks, splitFileReferences } from "@/lib/base/markdown/user-text";
import { fileName } from "@/lib/base/wording";
import { Icon } from "@/views/ui";
import { Markdown } from "./markdown/Markdown";

export function UserText({ text }: { text: string }) {
  const body = useRef<HTMLDivElement>(null);
  const [isLong, setIsLong] = useState(false);
  const [expanded, setExpanded] = useState(false);
  useLayoutEffect(() => {
    if (body.current && !expanded) setIsLong(body.current.scrollHeight > body.current.clientHeight + 2);
  }, [text, expanded]);

  const parts = splitFileReferences(text);
  const plain = parts.map((part, index) => {
    if (typeof part === "string") return part;
    const range = part.from && `L${part.from}${part.to ? `–${part.to}` : ""}`;
    return (
      <span key={index} className="message-file" title={range ? `${part.path} ${range}` : part.path}>
        <Icon name="file" size={12} />
        {fileName(part.path)}
        {range && <small>{range}</small>}
      </span>
    );
  });

  return (
    <div className="message-bubble">
      <div ref={body} className="message-bubble-text selectable" data-expanded={expanded}>
        {parts.length === 1 && hasMarkdownMarks(text) ? <Markdown text={text} /> : plain}
      </div>
      {isLong && (
        <button type="button" aria-expanded={expanded} onClick={() => setExpanded(!expanded)}>
          {expanded ? "Show less" : "Show more"}
        </button>
      )}
    </div>
  );
}
