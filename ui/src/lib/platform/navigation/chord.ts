import { platform } from "@/lib/platform/ipc";

/**
 * A key as the shortcut tables name it, such as "Ctrl+Shift+F". "Ctrl" is the platform's command key: Cmd on
 * macOS, Ctrl elsewhere. The other of the two is named apart ("Control" on macOS, "Super" elsewhere), so that
 * it fires no shortcut written with "Ctrl".
 */
export function chordOf({ ctrlKey, metaKey, altKey, shiftKey, key }: KeyboardEvent): string {
  const mac = platform.isMac();
  const [command, other] = mac ? [metaKey, ctrlKey] : [ctrlKey, metaKey];
  return [
    command && "Ctrl",
    other && (mac ? "Control" : "Super"),
    altKey && "Alt",
    shiftKey && "Shift",
    key.toUpperCase(),
  ]
    .filter(Boolean)
    .join("+");
}
