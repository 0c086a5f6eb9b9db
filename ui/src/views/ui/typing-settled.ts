// WebKitGTK hands keys to the page one at a time, each after the page has handled the one before, while a click
// goes straight through. So a button pressed right after typing can run before the last keys reach the field.

/** How long a field must go without input before what was typed into it counts as arrived. */
export const TYPING_QUIET_MS = 200;

/** Keeps the focus where it is when a button is pressed, so that keys still on their way land in the field. */
export const keepFocus = (event: { preventDefault(): void }) => event.preventDefault();

/** Resolves once the field has gone `TYPING_QUIET_MS` without input, and so holds all that was typed. */
export function typingSettled(field: HTMLElement): Promise<void> {
  return new Promise((resolve) => {
    let timer = setTimeout(settle, TYPING_QUIET_MS);
    const onInput = () => {
      clearTimeout(timer);
      timer = setTimeout(settle, TYPING_QUIET_MS);
    };
    function settle() {
      field.removeEventListener("input", onInput);
      resolve();
    }
    field.addEventListener("input", onInput);
  });
}
