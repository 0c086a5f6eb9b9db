import type { ReactNode } from "react";
import { Icon, type IconName } from "@/views/ui";

interface SectionProps {
  title?: string;
  /** Drawn before the title. */
  icon?: IconName;
  count?: number;
  description?: ReactNode;
  action?: ReactNode;
  /** "rows" are framed and ruled, a "form" is framed and padded, "plain" content is neither. */
  layout?: keyof typeof LAYOUTS;
  children?: ReactNode;
}

const LAYOUTS = { rows: "st-card", form: "st-form st-stack st-padded", plain: "st-stack" };

export function Section({
  title,
  icon,
  count,
  description,
  action,
  layout = "rows",
  children,
}: SectionProps) {
  return (
    <section className="st-section st-stack" aria-label={title && `${title} section`}>
      {title && (
        <header className="st-line">
          <div className="st-grow">
            <h3>
              {icon && <Icon name={icon} className="st-section-icon" />}
              {title}
              {count !== undefined && <small>{count}</small>}
            </h3>
            {description && <p className="st-muted">{description}</p>}
          </div>
          {action}
        </header>
      )}
      {children && <div className={LAYOUTS[layout]}>{children}</div>}
    </section>
  );
}
