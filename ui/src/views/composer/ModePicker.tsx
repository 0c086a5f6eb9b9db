import { RUN_MODES } from "@/lib/composer/run-modes";
import type { ComposerMode } from "@/lib/session";
import { Icon, Select } from "@/views/ui";
import "./pickers.css";

const OPTIONS = RUN_MODES.map(({ mode, description }) => ({ value: mode, label: mode, description }));

export function ModePicker({
  value,
  disabled,
  onChange,
  onChosen,
}: {
  value: ComposerMode;
  disabled?: boolean;
  onChange(mode: ComposerMode): void;
  /** Takes the focus once a mode is chosen, so that typing goes on in the message box. */
  onChosen?(): void;
}) {
  return (
    <Select
      value={value}
      options={OPTIONS}
      onChange={onChange}
      focusAfterChoice={onChosen}
      disabled={disabled}
      trigger={
        <button type="button" className="composer-control" aria-label={`Run mode: ${value}`}>
          {value}
          <Icon name="chev-d" size={12} />
        </button>
      }
      listLabel="Run mode"
      listClassName="mode-picker"
      side="top"
      collisionPadding={12}
    />
  );
}
