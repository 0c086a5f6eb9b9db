// What the composer needs of its text field. The plain box and the rich editor both give it.
import type { Ref } from "react";
import type { TextToken } from "@/lib/composer/mentions";

export interface Caret {
  /** The text before the caret, within its paragraph. Empty while text is selected. */
  before: string;
  inFirstBlock: boolean;
  atEnd: boolean;
}

/** Where the caret's line stands in the window. */
export interface CaretBox {
  top: number;
  bottom: number;
}

export interface InputHandle {
  focus(): void;
  /** Undefined while the field is not drawn. */
  caretBox(): CaretBox | undefined;
  replaceBeforeCaret(count: number, text: string): void;
  /** Puts a block of code at the caret, and the caret on a new line after it. */
  insertCode(code: string): void;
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

async function clipboardPictures(): Promise<File[]> {
  const items = (await navigator.clipboard?.read().catch(() => undefined)) ?? [];
  return Promise.all(
    items.flatMap((item) => {
      const type = item.types.find((kind) => kind.startsWith("image/"));
      const extension = type?.slice("image/".length).split("+")[0];
      return type
        ? [item.getType(type).then((blob) => new File([blob], `image.${extension}`, { type }))]
        : [];
    }),
  );
}

/**
 * Hands the pictures of a paste to `onFiles` and answers whether it took the paste. WebKitGTK leaves a picture
 * that is alone on the clipboard, such as a screenshot, out of the paste's data (and lists no types even for
 * text), so a paste without files or text is read again through the clipboard API.
 */
export function takePastedPictures(clipboard: DataTransfer, onFiles: (files: File[]) => void): boolean {
  const pictures = [...clipboard.files].filter((file) => file.type.startsWith("image/"));
  if (pictures.length > 0) onFiles(pictures);
  else if (!clipboard.getData("text/plain") && !clipboard.getData("text/html"))
    void clipboardPictures().then((found) => found.length > 0 && onFiles(found));
  else return false;
  return true;
}
