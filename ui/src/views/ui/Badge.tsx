import type { ComponentProps } from "react";
import { classNames } from "./class-names";
import "./tones.css";
import "./Badge.css";

export type Tone = "neutral" | "accent" | "success" | "warning" | "danger" | "info";

export function Badge({ tone = "neutral", className, ...rest }: ComponentProps<"span"> & { tone?: Tone }) {
  return <span className={classNames("ui-badge", className)} data-tone={tone} {...rest} />;
}
