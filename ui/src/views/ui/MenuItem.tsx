import { type ReactNode, useContext } from "react";
import { Icon } from "./Icon";
import type { IconName } from "./icons";
import { Kbd } from "./Kbd";
import { MenuParts } from "./menu-parts";

interface MenuItemProps {
  /** Call `preventDefault` on the event to keep the menu open. */
  onSelect(event: Event): void;
  icon?: IconName;
  description?: ReactNode;
  shortcut?: string;
  trailing?: ReactNode;
  /** Makes the item one of a set of choices, with a tick when true. */
  checked?: boolean;
  danger?: boolean;
  disabled?: boolean;
  title?: string;
  children: ReactNode;
}

export function MenuItem({
  icon,
  description,
  shortcut,
  trailing,
  checked,
  danger,
  children,
  ...rest
}: MenuItemProps) {
  const { Item } = useContext(MenuParts);
  const choice = checked === undefined ? {} : { role: "menuitemradio", "aria-checked": checked };
  return (
    <Item className="ui-option" data-danger={danger || undefined} {...choice} {...rest}>
      {icon && <Icon name={icon} />}
      <span className="ui-option-text">
        {children}
        {description && <small>{description}</small>}
      </span>
      {trailing}
      {shortcut && <Kbd>{shortcut}</Kbd>}
      {checked && <Icon name="check" className="ui-option-check" />}
    </Item>
  );
}

export function MenuSeparator() {
  const { Separator } = useContext(MenuParts);
  return <Separator className="ui-menu-separator" />;
}
