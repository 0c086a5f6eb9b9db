import { type ReactNode, useContext } from "react";
import { Icon } from "./Icon";
import type { IconName } from "./icons";
import { MenuParts } from "./menu-parts";

interface SubMenuProps {
  label: ReactNode;
  icon?: IconName;
  disabled?: boolean;
  children: ReactNode;
}

export function SubMenu({ label, icon, disabled, children }: SubMenuProps) {
  const { Portal, Sub, SubContent, SubTrigger } = useContext(MenuParts);
  return (
    <Sub>
      <SubTrigger className="ui-option" disabled={disabled}>
        {icon && <Icon name={icon} />}
        <span className="ui-option-text">{label}</span>
        <Icon name="chev-r" />
      </SubTrigger>
      <Portal>
        <SubContent className="ui-floating ui-menu" sideOffset={6} alignOffset={-5} collisionPadding={8} loop>
          {children}
        </SubContent>
      </Portal>
    </Sub>
  );
}
