import { type KeyboardEvent, useLayoutEffect, useRef, useState } from "react";
import { Button } from "@/views/ui";
import { isComposing } from "./is-composing";

interface MessageEditorProps {
  text: string;
  onSave(text: string): unknown;
  onCancel(): void;
}

export function MessageEditor({ text, onSave, onCancel }: MessageEditorProps) {
  const [value, setValue] = useState(text);
  const [saving, setSaving] = useState(false);
  const box = useRef<HTMLTextAreaElement>(null);
  useLayoutEffect(() => {
    if (!box.current) return;
    box.current.style.height = "0";
    box.current.style.height = `${box.current.scrollHeight}px`;
  }, [value]);

  const canSave = value.trim() !== "" && !saving;
  async function save() {
    setSaving(true);
    await onSave(value);
    setSaving(false);
  }

  function onKeyDown(event: KeyboardEvent) {
    const saves = event.key === "Enter" && !event.shiftKey;
    if (isComposing(event.nativeEvent) || (!saves && event.key !== "Escape")) return;
    event.preventDefault();
    if (!saves) onCancel();
    else if (canSave) void save();
  }

  return (
    <div className="message-editor">
      <textarea
        ref={box}
        aria-label="Edit message"
        autoFocus
        value={value}
        onFocus={(event) => event.target.setSelectionRange(value.length, value.length)}
        onChange={(event) => setValue(event.target.value)}
        onKeyDown={onKeyDown}
      />
      <Button variant="ghost" size="sm" onClick={onCancel}>
        Cancel
      </Button>
      <Button variant="primary" size="sm" disabled={!canSave} onClick={save}>
        Save
      </Button>
    </div>
  );
}
