import type { ReactNode, Ref } from "react";
import type { Tone } from "./Badge";
import { classNames } from "./class-names";
import { Icon } from "./Icon";
import type { IconName } from "./icons";
import "./tones.css";
import "./Notice.css";

export const TONE_ICONS: Record<Tone, IconName> = {
  neutral: "info",
  accent: "info",
  info: "info",
  success: "check-circle",
  warning: "alert",
  danger: "alert-circle",
};

interface NoticeProps {
  tone?: Tone;
  title?: string;
  action?: ReactNode;
  className?: string;
  children: ReactNode;
  ref?: Ref<HTMLDivElement>;
}

/** A message in the flow of a view: a form's error, a warning above a list. */
export function Notice({ tone = "neutral", title, action, className, children, ref }: NoticeProps) {
  return (
    <div
      ref={ref}
      role={tone === "danger" ? "alert" : "status"}
      className={classNames("ui-notice", className)}
      data-tone={tone}
    >
      <Icon name={TONE_ICONS[tone]} size={15} />
      <div className="ui-notice-text selectable">
        {title && <strong>{title}</strong>}
        {children}
      </div>
      {action}
    </div>
  );
}
