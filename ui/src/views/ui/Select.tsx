import { Select as Primitive } from "radix-ui";
import { classNames } from "./class-names";
import { useFieldControl } from "./Field";
import { Icon } from "./Icon";
import "./floating.css";
import "./Input.css";
import "./Select.css";

export interface SelectOption<Value extends string> {
  value: Value;
  label: string;
  description?: string;
  disabled?: boolean;
}

interface SelectProps<Value extends string> {
  /** Shows the placeholder when it is the value of no option. */
  value: Value | undefined;
  options: readonly SelectOption<Value>[];
  onChange(value: NoInfer<Value>): void;
  /** The accessible name, when no `Field` gives one. */
  label?: string;
  placeholder?: string;
  disabled?: boolean;
  className?: string;
}

export function Select<Value extends string>({
  value,
  options,
  onChange,
  label,
  placeholder,
  disabled,
  className,
}: SelectProps<Value>) {
  // The primitive keeps the empty text for "nothing chosen". A prefix lets an option have it as its value.
  const keyOf = (option: SelectOption<Value>) => `:${option.value}`;
  const chosen = options.find((option) => option.value === value);

  function choose(key: string): void {
    const option = options.find((candidate) => keyOf(candidate) === key);
    if (option) onChange(option.value);
  }

  return (
    <Primitive.Root value={chosen ? keyOf(chosen) : ""} onValueChange={choose} disabled={disabled}>
      <Primitive.Trigger
        className={classNames("ui-input ui-select", className)}
        aria-label={label}
        {...useFieldControl()}
      >
        <span className="truncate">
          <Primitive.Value placeholder={placeholder} />
        </span>
        <Icon name="chev-d" />
      </Primitive.Trigger>
      <Primitive.Portal>
        <Primitive.Content
          className="ui-floating ui-select-list"
          position="popper"
          sideOffset={4}
          collisionPadding={8}
        >
          <Primitive.Viewport>
            {options.map((option) => (
              <Primitive.Item
                key={option.value}
                value={keyOf(option)}
                disabled={option.disabled}
                className="ui-option"
              >
                <span className="ui-option-text">
                  <Primitive.ItemText>{option.label}</Primitive.ItemText>
                  {option.description && <small>{option.description}</small>}
                </span>
                {option === chosen && <Icon name="check" className="ui-option-check" />}
              </Primitive.Item>
            ))}
          </Primitive.Viewport>
        </Primitive.Content>
      </Primitive.Portal>
    </Primitive.Root>
  );
}
