import { Popover as Primitive } from "radix-ui";
import type { ComponentProps, ReactElement } from "react";
import { classNames } from "./class-names";
import type { Placement } from "./placement";
import { useFocusReturn } from "./use-focus-return";
import "./floating.css";
import "./Popover.css";

interface PopoverProps extends Placement, ComponentProps<typeof Primitive.Content> {
  /** The accessible name. */
  label: string;
  /** The button that opens the popover. */
  trigger?: ReactElement;
  /** In place of a trigger: an element to open beside, for a popover that its owner opens. */
  anchor?: ReactElement;
}

export function Popover({
  label,
  trigger,
  anchor,
  open,
  onOpenChange,
  className,
  onInteractOutside,
  onCloseAutoFocus,
  ...rest
}: PopoverProps) {
  const { opener, ...focusReturn } = useFocusReturn({ onInteractOutside, onCloseAutoFocus });
  return (
    <Primitive.Root open={open} onOpenChange={onOpenChange}>
      {trigger && (
        <Primitive.Trigger asChild ref={opener}>
          {trigger}
        </Primitive.Trigger>
      )}
      {anchor && <Primitive.Anchor asChild>{anchor}</Primitive.Anchor>}
      <Primitive.Portal>
        <Primitive.Content
          className={classNames("ui-floating ui-popover", className)}
          aria-label={label}
          align="start"
          sideOffset={6}
          collisionPadding={8}
          {...focusReturn}
          {...rest}
        />
      </Primitive.Portal>
    </Primitive.Root>
  );
}
