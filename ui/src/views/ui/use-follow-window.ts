import { useLayoutEffect, useRef } from "react";

/**
 * While `active`, runs `place` at once and again whenever the window is resized or anything in it scrolls,
 * so that something floating keeps to what it belongs to.
 */
export function useFollowWindow(active: boolean, place: () => void): void {
  const latest = useRef(place);
  latest.current = place;
  useLayoutEffect(() => {
    if (!active) return;
    const follow = () => latest.current();
    follow();
    window.addEventListener("resize", follow);
    window.addEventListener("scroll", follow, true);
    return () => {
      window.removeEventListener("resize", follow);
      window.removeEventListener("scroll", follow, true);
    };
  }, [active]);
}
