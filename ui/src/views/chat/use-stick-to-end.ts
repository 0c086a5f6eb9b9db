import { useEffect, useRef, useState } from "react";

const AT_END_PX = 8;

/** While `enabled`, keeps a scrolling box at the end of its growing content until the user scrolls up. */
export function useStickToEnd(enabled = true) {
  const scroller = useRef<HTMLDivElement>(null);
  const content = useRef<HTMLDivElement>(null);
  const lastTop = useRef(0);
  const [stuck, setStuck] = useState(true);

  useEffect(() => {
    const box = scroller.current;
    if (!enabled || !stuck || !box || !content.current) return;
    const observer = new ResizeObserver(() => {
      box.scrollTop = box.scrollHeight;
      lastTop.current = box.scrollTop;
    });
    observer.observe(box);
    observer.observe(content.current);
    return () => observer.disconnect();
  }, [enabled, stuck]);

  function onScroll() {
    if (!scroller.current) return;
    const { scrollTop, scrollHeight, clientHeight } = scroller.current;
    if (scrollHeight - clientHeight - scrollTop <= AT_END_PX) setStuck(true);
    else if (scrollTop < lastTop.current) setStuck(false);
    lastTop.current = scrollTop;
  }

  return { scrollerProps: { ref: scroller, onScroll }, content, stuck, stick: () => setStuck(true) };
}
