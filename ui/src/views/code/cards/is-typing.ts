import { isTextField } from "@/views/ui";

/**
 * Whether a card must leave the focus where it is, since the next space, digit or Enter would answer it.
 * Only an empty composer is known to be idle: the terminal's field is empty however fast someone types.
 */
export function isTyping(): boolean {
  const field = document.activeElement;
  if (!field || !isTextField(field)) return false;
  return !field.closest(".composer") || Boolean((field as HTMLInputElement).value ?? field.textContent);
}
