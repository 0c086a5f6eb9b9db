import type { ComponentProps } from "react";
import { classNames } from "./class-names";
import { useFieldControl } from "./Field";
import { Icon } from "./Icon";
import type { IconName } from "./icons";
import "./Input.css";

export function Input({ icon, className, ...rest }: ComponentProps<"input"> & { icon?: IconName }) {
  const control = { ...useFieldControl(), ...rest };
  if (!icon) return <input className={classNames("ui-input", className)} {...control} />;
  return (
    <span className={classNames("ui-input-with-icon", className)}>
      <Icon name={icon} />
      <input className="ui-input" {...control} />
    </span>
  );
}
