import { type KeyboardEvent, useRef } from "react";
import { Input } from "@/views/ui";

interface RenameFieldProps {
  title: string;
  /** Given the new title, or nothing when it stays as it was. */
  onDone(title: string | undefined): void;
}

/** Commits on Enter or when it loses the focus, and cancels on Escape. */
export function RenameField({ title, onDone }: RenameFieldProps) {
  const done = useRef(false);

  function finish(text: string): void {
    if (done.current) return;
    done.current = true;
    onDone(text.trim() && text.trim() !== title ? text.trim() : undefined);
  }

  function onKeyDown(event: KeyboardEvent<HTMLInputElement>): void {
    if ((event.key !== "Enter" && event.key !== "Escape") || event.nativeEvent.isComposing) return;
    event.preventDefault();
    finish(event.key === "Enter" ? event.currentTarget.value : title);
  }

  return (
    <Input
      autoFocus
      className="rename-field"
      aria-label={`Rename ${title}`}
      defaultValue={title}
      onFocus={(event) => event.target.select()}
      onBlur={(event) => finish(event.target.value)}
      onKeyDown={onKeyDown}
    />
  );
}
