import type { ComponentProps } from "react";
import { classNames } from "./class-names";
import { Icon } from "./Icon";
import type { IconName } from "./icons";
import type { TooltipSide } from "./Tooltip";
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
  // The marks that `TooltipLayer` reads, set here rather than through `Tooltip`: a page holds hundreds of these
  // buttons, and a run's start and end draw many of them again.
  return (
    <button
      type="button"
      className={classNames("ui-icon-button", className)}
      aria-label={label}
      aria-pressed={pressed}
      data-size={size}
      data-danger={danger || undefined}
      data-tooltip={tooltip}
      data-tooltip-shortcut={shortcut}
      data-tooltip-side={tooltipSide}
      {...rest}
    >
      <Icon name={icon} size={size === "sm" ? 14 : 16} />
      {children}
    </button>
  );
}
