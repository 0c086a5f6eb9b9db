import { type KeyboardEvent, useLayoutEffect, useRef } from "react";
import type { TreeEntry } from "@/lib/platform/ipc";
import { splitName } from "@/lib/workspace/file-names";
import { Input } from "@/views/ui";

/** `onDone` is called once: with the typed name, or with nothing when the renaming was cancelled. */
export function NameField({ entry, onDone }: { entry: TreeEntry; onDone(name?: string): void }) {
  const field = useRef<HTMLInputElement>(null);
  const finished = useRef(false);
  const selected = entry.isDir ? entry.name : splitName(entry.name)[0];

  // Before the field is drawn: letters typed the moment it shows would otherwise go to what had the focus.
  useLayoutEffect(() => {
    field.current?.focus();
    field.current?.setSelectionRange(0, selected.length);
  }, [selected]);

  function finish(name?: string): void {
    if (finished.current) return;
    finished.current = true;
    onDone(name);
  }

  function onKeyDown(event: KeyboardEvent<HTMLInputElement>): void {
    event.stopPropagation();
    if (event.nativeEvent.isComposing || (event.key !== "Enter" && event.key !== "Escape")) return;
    event.preventDefault();
    finish(event.key === "Enter" ? event.currentTarget.value : undefined);
  }

  return (
    <Input
      ref={field}
      aria-label={`Rename ${entry.name}`}
      spellCheck={false}
      defaultValue={entry.name}
      onClick={(event) => event.stopPropagation()}
      onKeyDown={onKeyDown}
      onBlur={(event) => finish(event.target.value)}
    />
  );
}
