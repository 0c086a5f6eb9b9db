import type { LucideProps } from "lucide-react";
import { memo } from "react";
import { classNames } from "./class-names";
import { type IconName, iconNamed, ICONS } from "./icons";
import "./Icon.css";

interface IconProps extends Omit<LucideProps, "name"> {
  name: IconName;
  /** For an icon that says something by itself. Without it, the icon is decoration. */
  label?: string;
}

/** Drawn again only when its properties change: a view that draws its buttons again leaves their shapes be. */
export const Icon = memo(function Icon({
  name,
  label,
  size = 14,
  strokeWidth = 1.75,
  className,
  ...rest
}: IconProps) {
  const Shape = ICONS[iconNamed(name)];
  const meaning = label
    ? { role: "img", "aria-label": label, "data-tooltip": label }
    : { "aria-hidden": true };
  return (
    <Shape
      size={size}
      strokeWidth={strokeWidth}
      className={classNames("ui-icon", className)}
      {...meaning}
      {...rest}
    />
  );
});
