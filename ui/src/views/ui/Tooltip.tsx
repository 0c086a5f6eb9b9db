import { Slot } from "radix-ui";
import type { ComponentProps, ReactElement } from "react";

export type TooltipSide = "top" | "bottom";

interface TooltipProps extends ComponentProps<typeof Slot.Root> {
  label: string | undefined;
  shortcut?: string;
  side?: TooltipSide;
  /** In milliseconds. */
  delay?: number;
  children: ReactElement;
}

/** Only marks its one child; `TooltipLayer` draws the bubble, so a page full of buttons holds no state. */
export function Tooltip({ label, shortcut, side, delay, ...rest }: TooltipProps) {
  return (
    <Slot.Root
      data-tooltip={label}
      data-tooltip-shortcut={shortcut}
      data-tooltip-side={side}
      data-tooltip-delay={delay}
      {...rest}
    />
  );
}
