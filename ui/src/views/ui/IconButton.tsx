import type { ComponentProps } from "react";
import { classNames } from "./class-names";
import { Icon } from "./Icon";
import type { IconName } from "./icons";
import { Tooltip, type TooltipSide } from "./Tooltip";
import "./IconButton.css";

export interface IconButtonProps extends ComponentProps<"button"> {
  icon: IconName;
  /** The accessible name, and the tooltip unless `tooltip` gives another. */
  label: string;
  tooltip?: string;
  tooltipSide?: TooltipSide;
  shortcut?: string;
  size?: "sm" | "md";
  pressed?: boolean;
  danger?: boolean;
}

export function IconButton({
  icon,
  label,
  tooltip = label,
  tooltipSide,
  shortcut,
  size = "md",
  pressed,
  danger,
  className,
  children,
  ...rest
}: IconButtonProps) {
  return (
    <Tooltip label={tooltip} shortcut={shortcut} side={tooltipSide}>
      <button
        type="button"
        className={classNames("ui-icon-button", className)}
        aria-label={label}
        aria-pressed={pressed}
        data-size={size}
        data-danger={danger || undefined}
        {...rest}
      >
        <Icon name={icon} size={size === "sm" ? 14 : 16} />
        {children}
      </button>
    </Tooltip>
  );
}
