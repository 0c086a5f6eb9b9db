import { Switch as Primitive } from "radix-ui";
import "./Switch.css";

interface SwitchProps {
  checked: boolean;
  onChange(checked: boolean): void;
  /** The accessible name; the visible text belongs to the row around the switch. */
  label: string;
  disabled?: boolean;
  id?: string;
}

export function Switch({ onChange, label, ...rest }: SwitchProps) {
  return (
    <Primitive.Root className="ui-switch" aria-label={label} onCheckedChange={onChange} {...rest}>
      <Primitive.Thumb className="ui-switch-thumb" />
    </Primitive.Root>
  );
}
