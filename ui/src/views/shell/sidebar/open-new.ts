import type { MouseEvent } from "react";
import { flushSync } from "react-dom";
import { focusMainArea } from "@/lib/base/main-focus";

/**
 * Runs a button's opening of a new conversation, then puts the focus in the message box of what is shown, where
 * the person types next. Where the view stays as it was (the launcher already shown, an empty conversation
 * reused) nothing else would move the focus off the button, and there a space or a Return presses the button
 * again instead of going into the message. A focus that the person moved meanwhile is left where they put it.
 */
export function openingNew(open: () => unknown) {
  return async ({ currentTarget: button }: MouseEvent<HTMLElement>): Promise<void> => {
    await open();
    // Draw the new view first, so that its message box is the one that takes the focus.
    flushSync(() => {});
    if (document.activeElement === button || document.activeElement === document.body) focusMainArea();
  };
}
