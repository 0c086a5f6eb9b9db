import type { ComponentProps, ReactNode } from "react";
import "../../ui/sidebar.css";

interface SidebarRowProps extends Omit<ComponentProps<"button">, "children"> {
  label: string;
  leading?: ReactNode;
  trailing?: ReactNode;
  /** Buttons after the main one. */
  actions?: ReactNode;
  current?: boolean;
  /** For a row about the list, such as "Show more", rather than an entry of it. */
  minor?: boolean;
}

export function SidebarRow({
  label,
  leading,
  trailing,
  actions,
  current,
  minor,
  ...button
}: SidebarRowProps) {
  return (
    <div className="sidebar-row" data-current={current || undefined} data-minor={minor || undefined}>
      <button type="button" className="sidebar-button" aria-current={current || undefined} {...button}>
        {leading}
        <span className="truncate">{label}</span>
        {trailing}
      </button>
      {actions}
    </div>
  );
}

export function Count({ children }: { children: ReactNode }) {
  return <span className="sidebar-count">{children}</span>;
}
