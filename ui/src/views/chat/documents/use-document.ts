import { useDeferredValue, useMemo } from "react";
import { BuildCache } from "@/lib/chat/documents/files";
import { documentTitle } from "@/lib/chat/documents/model";
import { parseDocument } from "@/lib/chat/documents/parse";
import type { DocumentFormat } from "@/lib/chat/documents/reply";

export interface DocumentCardProps {
  markdown: string;
  format: DocumentFormat;
  fallbackTitle?: string;
  streaming: boolean;
}

export function useDocument({ markdown, fallbackTitle }: DocumentCardProps) {
  // Reading a long document again for every streamed piece would hold up typing and scrolling.
  const shown = useDeferredValue(markdown);
  const model = useMemo(() => parseDocument(shown), [shown]);
  const builds = useMemo(() => new BuildCache(markdown, fallbackTitle), [markdown, fallbackTitle]);
  return {
    shown,
    blocks: model.blocks,
    title: documentTitle(model, fallbackTitle),
    builds,
    empty: !markdown.trim(),
  };
}
