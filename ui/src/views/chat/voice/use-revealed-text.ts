import { useEffect, useState } from "react";

const STEP_MS = 28;

function revealMore(shown: string, text: string): string {
  const rest = [...new Intl.Segmenter().segment(text.slice(shown.length))];
  const next = rest.slice(0, Math.ceil(rest.length / 12));
  return shown + next.map(({ segment }) => segment).join("");
}

/** The text as far as it has been revealed. A text that does not continue the old one starts over. */
export function useRevealedText(text: string): string {
  const [revealed, setRevealed] = useState("");
  const atOnce = matchMedia("(prefers-reduced-motion: reduce)").matches;
  const shown = atOnce ? text : text.startsWith(revealed) ? revealed : "";
  useEffect(() => {
    if (shown === text) return;
    const timer = setTimeout(() => setRevealed(revealMore(shown, text)), STEP_MS);
    return () => clearTimeout(timer);
  }, [shown, text]);
  return shown;
}
