import type { MouseEvent } from "react";
import { flushSync } from "react-dom";
import { holdKeysTypedIn, typeIntoMessageBox } from "@/lib/base/early-keys";
import { focusMainArea } from "@/lib/base/main-focus";

/**
 * Runs a button's opening of a new conversation, then puts the focus in the message box of what is shown, where
 * the person types next. Where the view stays as it was (the launcher already shown, an empty conversation
 * reused) nothing else would move the focus off the button, and there a space or a Return presses the button
 * again instead of going into the message. What is typed while the conversation is on its way is kept from the
 * button and goes into its message box. A focus that the person moved meanwhile is left where they put it.
 */
export function openingNew(open: () => unknown) {
  return async ({ currentTarget: button }: MouseEvent<HTMLElement>): Promise<void> => {
    const typedMeanwhile = holdKeysTypedIn(button);
    try {
      await open();
    } catch (error) {
      typedMeanwhile.stop();
      throw error;
    }
    // Draw the new view first, so that its message box is the one that takes the focus.
    flushSync(() => {});
    const untouched = document.activeElement === button || document.activeElement === document.body;
    if (untouched) focusMainArea();
    if (untouched && document.activeElement?.matches("[data-composer-input]"))
      typedMeanwhile.handTo(typeIntoMessageBox);
    else typedMeanwhile.stop();
  };
}
