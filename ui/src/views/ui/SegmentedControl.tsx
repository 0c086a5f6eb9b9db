import { RadioGroup } from "radix-ui";
import { classNames } from "./class-names";
import { Icon } from "./Icon";
import type { IconName } from "./icons";
import "./SegmentedControl.css";

export interface Segment<Value extends string> {
  value: Value;
  label: string;
  icon?: IconName;
  disabled?: boolean;
}

interface SegmentedControlProps<Value extends string> {
  label: string;
  value: Value;
  options: readonly Segment<Value>[];
  onChange(value: NoInfer<Value>): void;
  disabled?: boolean;
  className?: string;
}

/** One choice among a few, all in sight. To switch between views, use `Tabs`. */
export function SegmentedControl<Value extends string>({
  label,
  options,
  onChange,
  className,
  ...rest
}: SegmentedControlProps<Value>) {
  return (
    <RadioGroup.Root
      className={classNames("ui-segments", className)}
      aria-label={label}
      orientation="horizontal"
      onValueChange={(value) => onChange(value as Value)}
      {...rest}
    >
      {options.map((option) => (
        <RadioGroup.Item key={option.value} value={option.value} disabled={option.disabled}>
          {option.icon && <Icon name={option.icon} />}
          {option.label}
        </RadioGroup.Item>
      ))}
    </RadioGroup.Root>
  );
}
