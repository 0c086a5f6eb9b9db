import { Checkbox as Primitive } from "radix-ui";
import type { ReactNode } from "react";
import { Icon } from "./Icon";
import "./Checkbox.css";

interface CheckboxProps {
  checked: boolean | "indeterminate";
  onChange(checked: boolean): void;
  /** The accessible name of a box that has no text beside it. */
  label?: string;
  disabled?: boolean;
  children?: ReactNode;
}

export function Checkbox({ checked, onChange, label, disabled, children }: CheckboxProps) {
  return (
    <label className="ui-checkbox">
      <Primitive.Root
        className="ui-checkbox-box"
        checked={checked}
        disabled={disabled}
        aria-label={label}
        onCheckedChange={(state) => onChange(state === true)}
      >
        {checked && <Icon name={checked === true ? "check" : "minus"} size={12} strokeWidth={3} />}
      </Primitive.Root>
      {children && <span>{children}</span>}
    </label>
  );
}
