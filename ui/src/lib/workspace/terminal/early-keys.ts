/** What a key typed with no modifier gives a shell: a character, or one of these. */
const NAMED_KEYS: Record<string, string> = { Enter: "\r", Backspace: "\x7f", Tab: "\t" };

/**
 * The input that a key gives a terminal, for the keys that a person types into one that is still starting:
 * characters, Enter, Backspace and Tab. Others, shortcuts among them, are left to the page.
 */
function terminalInputOf(
  key: Pick<KeyboardEvent, "key" | "ctrlKey" | "altKey" | "metaKey">,
): string | undefined {
  if (key.ctrlKey || key.altKey || key.metaKey) return undefined;
  return [...key.key].length === 1 ? key.key : NAMED_KEYS[key.key];
}

export interface HeldKeys {
  /** Writes what was typed so far, and from now on each key as it comes, until the focus leaves the element. */
  handTo(write: (data: string) => void): void;
  /** Lets go of the keys, as when no terminal came. */
  stop(): void;
}

const HOLDS_NOTHING: HeldKeys = { handTo() {}, stop() {} };

/**
 * Keeps the keys typed into `element`, which has the focus, from now on, for a terminal that is being opened.
 * The shell starts some moments after the press of the button that asked for it, and a person types on without
 * waiting: the keys would otherwise go to the button, and a space or a Return would press it again.
 */
export function holdKeysTypedIn(element: HTMLElement): HeldKeys {
  if (document.activeElement !== element) return HOLDS_NOTHING;
  let typed = "";
  let write: ((data: string) => void) | undefined;
  const keep = (event: KeyboardEvent) => {
    const input = terminalInputOf(event);
    if (input === undefined || event.isComposing) return;
    event.preventDefault();
    event.stopPropagation();
    if (write) write(input);
    else typed += input;
  };
  const stop = () => {
    element.removeEventListener("keydown", keep, { capture: true });
    element.removeEventListener("blur", stop);
  };
  element.addEventListener("keydown", keep, { capture: true });
  element.addEventListener("blur", stop);
  return {
    handTo(to) {
      write = to;
      if (typed) to(typed);
      typed = "";
    },
    stop,
  };
}
