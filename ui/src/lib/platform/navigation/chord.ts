/** A key as the shortcut tables name it, such as "Ctrl+Shift+F". */
export function chordOf({ ctrlKey, metaKey, altKey, shiftKey, key }: KeyboardEvent): string {
  return [(ctrlKey || metaKey) && "Ctrl", altKey && "Alt", shiftKey && "Shift", key.toUpperCase()]
    .filter(Boolean)
    .join("+");
}
