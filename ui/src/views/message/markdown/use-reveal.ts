import { useEffect, useRef, useState } from "react";
import { advanceReveal, startReveal } from "@/lib/base/markdown/reveal";

const FIRST_FRAME_MS = 16;
/** A view that opens on more text than this has joined a reply midway, and does not replay it. */
const MAX_FRESH_TEXT = 400;

/** The part of a streaming text to show now. `live` stays true until it has caught up. */
export function useReveal(text: string, streaming: boolean): { shown: string; live: boolean } {
  const [length, setLength] = useState(streaming && text.length <= MAX_FRESH_TEXT ? 0 : text.length);
  const [wasLive, setWasLive] = useState(streaming);
  const reveal = useRef(startReveal(length));
  const latest = useRef({ text, streaming });
  const isBehind = wasLive && length !== text.length;
  if (streaming && !wasLive) setWasLive(true);
  if (!streaming && wasLive && !isBehind) setWasLive(false);

  useEffect(() => {
    latest.current = { text, streaming };
    if (wasLive && !document.hidden) return;
    reveal.current = startReveal(text.length);
    setLength(text.length);
  }, [text, streaming, wasLive]);

  useEffect(() => {
    if (!isBehind) return;
    let previous: number | undefined;
    let frame = requestAnimationFrame(function step(now) {
      const elapsed = previous === undefined ? FIRST_FRAME_MS : now - previous;
      previous = now;
      reveal.current = advanceReveal(reveal.current, latest.current.text, elapsed, latest.current.streaming);
      setLength(reveal.current.length);
      frame = requestAnimationFrame(step);
    });
    return () => cancelAnimationFrame(frame);
  }, [isBehind]);

  return { shown: isBehind ? text.slice(0, length) : text, live: streaming || isBehind };
}
