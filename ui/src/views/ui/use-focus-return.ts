import { useRef } from "react";

interface FocusReturnHandlers {
  onInteractOutside?(event: Event): void;
  onCloseAutoFocus?(event: Event): void;
}

/**
 * A menu or popover hands the focus back to its trigger when it closes. The library does that with a plain
 * focus(), which scrolls a trigger that is partly out of sight into view and so moves what lies under it.
 * This hands the focus back where the trigger stands, and, as the library does, not at all once the user
 * has gone elsewhere.
 */
export function useFocusReturn({ onInteractOutside, onCloseAutoFocus }: FocusReturnHandlers) {
  const opener = useRef<HTMLButtonElement>(null);
  const wentElsewhere = useRef(false);
  return {
    opener,
    onInteractOutside(event: Event) {
      onInteractOutside?.(event);
      if (!event.defaultPrevented) wentElsewhere.current = true;
    },
    onCloseAutoFocus(event: Event) {
      onCloseAutoFocus?.(event);
      if (event.defaultPrevented) return;
      event.preventDefault();
      if (!wentElsewhere.current) opener.current?.focus({ preventScroll: true });
      wentElsewhere.current = false;
    },
  };
}
