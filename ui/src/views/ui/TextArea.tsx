import type { ComponentProps } from "react";
import { classNames } from "./class-names";
import { useFieldControl } from "./Field";
import "./Input.css";

export function TextArea({ className, ...rest }: ComponentProps<"textarea">) {
  return <textarea className={classNames("ui-input", className)} {...useFieldControl()} {...rest} />;
}
