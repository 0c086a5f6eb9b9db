// What the composer needs of its text field. The plain box and the rich editor both give it.
import type { Ref } from "react";
import type { TextToken } from "@/lib/composer/mentions";

export interface Caret {
  /** The text before the caret, within its paragraph. Empty while text is selected. */
  before: string;
  inFirstBlock: boolean;
  atEnd: boolean;
}

export interface InputHandle {
  focus(): void;
  replaceBeforeCaret(count: number, text: string): void;
}

export interface InputProps {
  ref: Ref<InputHandle>;
  value: string;
  placeholder: string;
  disabled: boolean;
  autoFocus: boolean;
  /** The suggested rest of the text. */
  ghost: string;
  tokensOf(text: string, inFirstBlock: boolean): TextToken[];
  onChange(value: string): void;
  onCaret(caret: Caret): void;
  /** Answers true when it has dealt with the key. */
  onKeyDown(event: KeyboardEvent): boolean;
  onComposing(composing: boolean): void;
  onFiles?(files: File[]): void;
  onOpenMention?(path: string): void;
}

export const INPUT_LABEL = "Message";

export const pastedPictures = (clipboard: DataTransfer) =>
  [...clipboard.files].filter((file) => file.type.startsWith("image/"));
