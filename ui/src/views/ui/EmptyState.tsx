import type { ReactNode } from "react";
import type { Tone } from "./Badge";
import { Icon } from "./Icon";
import type { IconName } from "./icons";
import "./tones.css";
import "./EmptyState.css";

interface EmptyStateProps {
  icon?: IconName;
  tone?: Tone;
  title?: string;
  action?: ReactNode;
  children?: ReactNode;
}

/** Fills the place of a list or view that has nothing to show. */
export function EmptyState({ icon, tone = "neutral", title, action, children }: EmptyStateProps) {
  return (
    <div className="ui-empty" data-tone={tone} role={tone === "danger" ? "alert" : undefined}>
      {icon && (
        <span className="ui-empty-icon">
          <Icon name={icon} size={20} />
        </span>
      )}
      {title && <h2>{title}</h2>}
      {children && <div className="ui-empty-text">{children}</div>}
      {action && <div className="ui-empty-action">{action}</div>}
    </div>
  );
}
