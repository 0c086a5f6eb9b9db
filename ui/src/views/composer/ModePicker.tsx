import { RUN_MODES } from "@/lib/run/choices";
import type { ComposerMode } from "@/lib/session";
import { Icon, Menu, MenuItem } from "@/views/ui";
import "./pickers.css";

export function ModePicker({
  value,
  disabled,
  onChange,
}: {
  value: ComposerMode;
  disabled?: boolean;
  onChange(mode: ComposerMode): void;
}) {
  const trigger = (
    <button type="button" className="composer-control" aria-label={`Run mode: ${value}`} disabled={disabled}>
      {value}
      <Icon name="chev-d" size={12} />
    </button>
  );
  return (
    <Menu trigger={trigger} className="mode-picker" aria-label="Run mode" side="top" collisionPadding={12}>
      {RUN_MODES.map(({ mode, description }) => (
        <MenuItem
          key={mode}
          description={description}
          checked={mode === value}
          onSelect={() => onChange(mode)}
        >
          {mode}
        </MenuItem>
      ))}
    </Menu>
  );
}
