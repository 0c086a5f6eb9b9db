import { type RefObject, useLayoutEffect } from "react";
import { focusMainArea } from "@/lib/base/main-focus";

/**
 * A card that took the focus hands it to the composer when it goes, answered or stopped, so that what is typed
 * next lands there and not on the page. Checked while the card is still in the page: once it is gone, the
 * focus has already fallen to the page's body.
 */
export function useFocusLeavesWithCard(card: RefObject<HTMLElement | null>): void {
  useLayoutEffect(() => {
    const element = card.current;
    return () => {
      if (element?.contains(document.activeElement)) focusMainArea();
    };
  }, [card]);
}
