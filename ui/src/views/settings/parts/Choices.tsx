import type { CSSProperties, ReactNode } from "react";

interface ChoicesProps<Value> {
  label: string;
  value: Value | undefined;
  options: readonly {
    value: Value;
    label: string;
    title?: string;
    text?: string;
    mark?: ReactNode;
    disabled?: boolean;
  }[];
  onChange(value: NoInfer<Value>): void;
  columns?: number;
  disabled?: boolean;
}

/** Buttons of which one is marked. Unlike radio buttons, moving through them with the keyboard chooses nothing. */
export function Choices<Value extends string>({
  label,
  value,
  options,
  onChange,
  columns,
  disabled,
}: ChoicesProps<Value>) {
  return (
    <div
      className="st-choices"
      role="group"
      aria-label={label}
      data-columns={columns}
      style={{ "--columns": columns } as CSSProperties}
    >
      {options.map((option) => (
        <button
          key={option.value}
          type="button"
          aria-pressed={option.value === value}
          title={option.title}
          disabled={disabled || option.disabled}
          onClick={() => onChange(option.value)}
        >
          {option.mark}
          <span>
            {option.label}
            {option.text && <small className="st-muted">{option.text}</small>}
          </span>
        </button>
      ))}
    </div>
  );
}
