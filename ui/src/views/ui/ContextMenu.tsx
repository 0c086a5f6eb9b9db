import { ContextMenu as Primitive } from "radix-ui";
import type { MouseEvent, ReactElement, ReactNode } from "react";
import { MenuParts, stayOpen } from "./menu-parts";
import "./floating.css";
import "./Menu.css";

interface ContextMenuProps {
  items: ReactNode;
  /** The element that opens the menu on a right click. */
  children: ReactElement;
  disabled?: boolean;
  /** How far from the window's right and bottom edges the menu opens at the latest, when the pointer is nearer. */
  keepFromEdges?: { right: number; bottom: number };
  onOpenChange?(open: boolean): void;
  onCloseAutoFocus?(event: Event): void;
}

export function ContextMenu({
  items,
  children,
  disabled,
  keepFromEdges,
  onOpenChange,
  onCloseAutoFocus,
}: ContextMenuProps) {
  // The menu opens where the event says the pointer is, so the point is moved before the menu reads it.
  function keepPoint(event: MouseEvent): void {
    if (!keepFromEdges) return;
    event.clientX = Math.max(0, Math.min(event.clientX, window.innerWidth - keepFromEdges.right));
    event.clientY = Math.max(0, Math.min(event.clientY, window.innerHeight - keepFromEdges.bottom));
  }

  return (
    <Primitive.Root onOpenChange={onOpenChange} modal={false}>
      <Primitive.Trigger asChild disabled={disabled} onContextMenu={keepPoint}>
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
