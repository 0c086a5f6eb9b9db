import { ContextMenu as Primitive } from "radix-ui";
import type { ReactElement, ReactNode } from "react";
import { MenuParts, stayOpen } from "./menu-parts";
import "./floating.css";
import "./Menu.css";

interface ContextMenuProps {
  items: ReactNode;
  /** The element that opens the menu on a right click. */
  children: ReactElement;
  disabled?: boolean;
  onOpenChange?(open: boolean): void;
  onCloseAutoFocus?(event: Event): void;
}

export function ContextMenu({ items, children, disabled, onOpenChange, onCloseAutoFocus }: ContextMenuProps) {
  return (
    <Primitive.Root onOpenChange={onOpenChange} modal={false}>
      <Primitive.Trigger asChild disabled={disabled}>
        {children}
      </Primitive.Trigger>
      <Primitive.Portal>
        <Primitive.Content
          className="ui-floating ui-menu"
          collisionPadding={8}
          loop
          onFocusOutside={stayOpen}
          onCloseAutoFocus={onCloseAutoFocus}
        >
          <MenuParts value={Primitive}>{items}</MenuParts>
        </Primitive.Content>
      </Primitive.Portal>
    </Primitive.Root>
  );
}
