import type { ReactNode } from "react";
import { navigation } from "@/lib/platform/navigation";
import { PanelHeader } from "@/views/ui/PanelHeader";
import { Icon, type IconName, isTextField, useEscape } from "@/views/ui";
import "./workspace.css";

interface DrawerFrameProps {
  label: string;
  icon: IconName;
  title?: string;
  /** Beside the title, and before the header's own buttons. */
  summary?: ReactNode;
  actions?: ReactNode;
  children: ReactNode;
}

export function DrawerFrame({ label, icon, title = label, summary, actions, children }: DrawerFrameProps) {
  useEscape(true, ({ target }) => (isTextField(target) ? false : navigation.closeDrawer()));
  return (
    <aside className="ws-panel" aria-label={label}>
      <PanelHeader
        panel="drawer"
        title={
          <div className="ws-title">
            <Icon name={icon} />
            <h2 className="truncate">{title}</h2>
            {summary}
          </div>
        }
        closeLabel={`Close ${label.toLowerCase()}`}
        closeTooltip="Close"
        onClose={navigation.closeDrawer}
      >
        {actions}
      </PanelHeader>
      {children}
    </aside>
  );
}
