import { useEffect, useState } from "react";

const COPIED_MARK_MS = 2000;

/** Copies text to the clipboard. `copied` is true for a moment after it worked. */
export function useCopy(markMs = COPIED_MARK_MS): { copied: boolean; copy(text: string): Promise<boolean> } {
  const [copiedAt, setCopiedAt] = useState<number>();

  useEffect(() => {
    if (copiedAt === undefined) return;
    const timer = setTimeout(() => setCopiedAt(undefined), markMs);
    return () => clearTimeout(timer);
  }, [copiedAt, markMs]);

  async function copy(text: string): Promise<boolean> {
    try {
      await navigator.clipboard.writeText(text);
      setCopiedAt(Date.now());
      return true;
    } catch {
      return false;
    }
  }

  return { copied: copiedAt !== undefined, copy };
}
