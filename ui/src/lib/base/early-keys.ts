/** The keys without a modifier that are kept besides characters. */
const NAMED_KEYS = new Set(["Enter", "Backspace", "Tab"]);

/**
 * A key as a person types it into a field or a terminal that is not there yet: a character, or Enter,
 * Backspace or Tab. Others, shortcuts among them, are left to the page.
 */
function typedKeyOf(event: KeyboardEvent): string | undefined {
  if (event.ctrlKey || event.altKey || event.metaKey || event.isComposing) return undefined;
  return [...event.key].length === 1 || NAMED_KEYS.has(event.key) ? event.key : undefined;
}

export interface HeldKeys {
  /** Gives the keys typed so far, and from now on each key as it comes, until the focus moves. */
  handTo(take: (keys: readonly string[]) => void): void;
  /** Lets go of the keys, as when what they were kept for did not come. */
  stop(): void;
  /** Whether keys typed now are still kept: the focus has not moved, and nothing stopped the holding. */
  readonly holding: boolean;
}

/**
 * Keeps the keys typed from now on where the focus is, `element` or the page itself when nothing has it, for a
 * field or a terminal that is on its way: a view that loads on first use, a shell that starts some moments
 * after the press of its button. A person types on without waiting, and the keys would otherwise land where
 * the focus still is, in the composer or on the button, where a space or a Return would press it again.
 * Holding ends when the focus moves, since the keys typed after that go where the person put it.
 */
export function holdKeysTypedIn(element: Element = document.activeElement ?? document.body): HeldKeys {
  const typed: string[] = [];
  let take: ((keys: readonly string[]) => void) | undefined;
  let holding = true;
  const keep = (event: KeyboardEvent) => {
    const key = typedKeyOf(event);
    if (key === undefined || document.activeElement !== element) return;
    event.preventDefault();
    event.stopPropagation();
    if (take) take([key]);
    else typed.push(key);
  };
  const stop = () => {
    holding = false;
    window.removeEventListener("keydown", keep, { capture: true });
    document.removeEventListener("focusin", stop, { capture: true });
    element.removeEventListener("blur", stop);
  };
  window.addEventListener("keydown", keep, { capture: true });
  document.addEventListener("focusin", stop, { capture: true });
  element.addEventListener("blur", stop);
  return {
    handTo(to) {
      take = to;
      if (typed.length > 0) to(typed.splice(0));
    },
    stop,
    get holding() {
      return holding;
    },
  };
}

/** What `text` reads once `keys` are typed at its end: characters go in, Backspace takes the last one out. */
export function typedInto(text: string, keys: readonly string[]): string {
  const characters = [...text];
  for (const key of keys) {
    if (key === "Backspace") characters.pop();
    else if (!NAMED_KEYS.has(key)) characters.push(key);
  }
  return characters.join("");
}

/** Types the keys into the message box that has the focus, as the person typed them: Return sends. */
export function typeIntoMessageBox(keys: readonly string[]): void {
  for (const key of keys) {
    if (key === "Enter") {
      const enter = { key, code: "Enter", bubbles: true, cancelable: true };
      document.activeElement?.dispatchEvent(new KeyboardEvent("keydown", enter));
    } else if (key === "Backspace") document.execCommand("delete");
    else if (key !== "Tab") document.execCommand("insertText", false, key);
  }
}
