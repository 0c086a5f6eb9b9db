import type { KeyboardEvent } from "react";
import { IconButton, Input } from "@/views/ui";

/** Makes Escape empty a field that holds text, and pass by one that does not. */
export function clearOnEscape(event: KeyboardEvent<HTMLInputElement>, clear: () => void): void {
  if (event.key !== "Escape" || !event.currentTarget.value) return;
  event.preventDefault();
  clear();
}

interface FilterFieldProps {
  label: string;
  value: string;
  onChange(value: string): void;
}

export function FilterField({ label, value, onChange }: FilterFieldProps) {
  return (
    <div className="ws-fields">
      <div className="ws-filter">
        <Input
          icon="search"
          aria-label={label}
          placeholder={label}
          spellCheck={false}
          value={value}
          onChange={(event) => onChange(event.target.value)}
          onKeyDown={(event) => clearOnEscape(event, () => onChange(""))}
        />
        {value && <IconButton icon="x" size="sm" label="Clear filter" onClick={() => onChange("")} />}
      </div>
    </div>
  );
}
