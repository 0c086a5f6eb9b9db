import { useMemo } from "react";
import { languageOf } from "@/lib/workspace/file-names";
import { lazyModule } from "@/views/message/markdown/lazy-module";

const MAX_HIGHLIGHTED = 120_000;

/** Answers a line as escaped HTML, or nothing for a line that is to be shown plain. */
export type Highlighter = (text: string) => string | undefined;

const useHighlightModule = lazyModule(() => import("@/lib/workspace/code-highlight"));

export function useHighlighter(path: string): Highlighter {
  const language = languageOf(path);
  const module = useHighlightModule(language !== undefined);
  return useMemo(() => {
    const cache = new Map<string, string | undefined>();
    return (text) => {
      if (!language || !module || text.length > MAX_HIGHLIGHTED) return undefined;
      if (!cache.has(text)) cache.set(text, module.highlightLine(text, language));
      return cache.get(text);
    };
  }, [language, module]);
}
