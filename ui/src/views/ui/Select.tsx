import { Select as Primitive } from "radix-ui";
import { type ReactElement, useRef } from "react";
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
  /** A button of the caller's in place of the field, for a choice made from a toolbar. */
  trigger?: ReactElement;
  /** The accessible name of the open list. */
  listLabel?: string;
  listClassName?: string;
  side?: "top" | "bottom";
  collisionPadding?: number;
  /** Where the focus goes once an option is chosen, in place of back to the trigger. */
  focusAfterChoice?(): void;
}

export function Select<Value extends string>({
  value,
  options,
  onChange,
  label,
  placeholder,
  disabled,
  className,
  trigger,
  listLabel,
  listClassName,
  side,
  collisionPadding = 8,
  focusAfterChoice,
}: SelectProps<Value>) {
  // The primitive keeps the empty text for "nothing chosen". A prefix lets an option have it as its value.
  const keyOf = (option: SelectOption<Value>) => `:${option.value}`;
  const chosen = options.find((option) => option.value === value);

  const chose = useRef(false);

  function choose(key: string): void {
    const option = options.find((candidate) => keyOf(candidate) === key);
    if (!option) return;
    chose.current = true;
    onChange(option.value);
  }

  function focusOnClose(event: Event): void {
    const moveOn = chose.current && focusAfterChoice;
    chose.current = false;
    if (!moveOn) return;
    event.preventDefault();
    focusAfterChoice();
  }

  const field = useFieldControl();
  return (
    <Primitive.Root value={chosen ? keyOf(chosen) : ""} onValueChange={choose} disabled={disabled}>
      {trigger ? (
        <Primitive.Trigger asChild>{trigger}</Primitive.Trigger>
      ) : (
        <Primitive.Trigger
          className={classNames("ui-input ui-select", className)}
          aria-label={label}
          {...field}
        >
          <span className="truncate">
            <Primitive.Value placeholder={placeholder} />
          </span>
          <Icon name="chev-d" />
        </Primitive.Trigger>
      )}
      <Primitive.Portal>
        <Primitive.Content
          className={classNames("ui-floating ui-select-list", listClassName)}
          aria-label={listLabel}
          position="popper"
          side={side}
          sideOffset={4}
          collisionPadding={collisionPadding}
          onCloseAutoFocus={focusOnClose}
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
