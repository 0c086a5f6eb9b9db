import { DropdownMenu } from "radix-ui";
import type { ComponentProps, ReactElement } from "react";
import { classNames } from "./class-names";
import { MenuParts, stayOpen } from "./menu-parts";
import type { Placement } from "./placement";
import { useFocusReturn } from "./use-focus-return";
import "./floating.css";
import "./Menu.css";

interface MenuProps extends Placement, ComponentProps<typeof DropdownMenu.Content> {
  /** The button that opens the menu. */
  trigger: ReactElement;
}

export function Menu({
  trigger,
  open,
  onOpenChange,
  className,
  children,
  onInteractOutside,
  onCloseAutoFocus,
  ...rest
}: MenuProps) {
  const { opener, ...focusReturn } = useFocusReturn({ onInteractOutside, onCloseAutoFocus });
  return (
    <DropdownMenu.Root open={open} onOpenChange={onOpenChange} modal={false}>
      <DropdownMenu.Trigger asChild ref={opener}>
        {trigger}
      </DropdownMenu.Trigger>
      <DropdownMenu.Portal>
        <DropdownMenu.Content
          className={classNames("ui-floating ui-menu", className)}
          align="start"
          sideOffset={4}
          collisionPadding={8}
          loop
          onFocusOutside={stayOpen}
          {...focusReturn}
          {...rest}
        >
          <MenuParts value={DropdownMenu}>{children}</MenuParts>
        </DropdownMenu.Content>
      </DropdownMenu.Portal>
    </DropdownMenu.Root>
  );
}
