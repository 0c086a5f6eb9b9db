import type { ReactNode } from "react";
import { expandedPanels, navigation, type Panel, useNavigation } from "@/lib/platform/navigation";
import { IconButton } from "@/views/ui";
import "./PanelHeader.css";

const FULL_SCREEN = { expand: "Full screen", collapse: "Exit full screen" };

interface PanelHeaderProps {
  panel: Panel;
  /** A heading, or something in its place, such as a row of tabs. */
  title: ReactNode;
  expandLabels?: typeof FULL_SCREEN;
  /** The expand button is also a toggle that shows as pressed while the panel is expanded. */
  expandPressed?: boolean;
  closeLabel?: string;
  /** Where the close button's tooltip is shorter than its label. */
  closeTooltip?: string;
  onClose(): void;
  /** The panel's own buttons. */
  children?: ReactNode;
}

/** The top row of a panel in a side column. */
export function PanelHeader({
  panel,
  title,
  expandLabels = FULL_SCREEN,
  expandPressed,
  closeLabel = "Close",
  closeTooltip,
  onClose,
  children,
}: PanelHeaderProps) {
  const expanded = useNavigation((state) => expandedPanels(state).includes(panel));
  return (
    <header className="panel-header">
      {typeof title === "string" ? <h2 className="truncate">{title}</h2> : title}
      {children}
      <IconButton
        icon={expanded ? "minimize" : "maximize"}
        label={expanded ? expandLabels.collapse : expandLabels.expand}
        pressed={expandPressed && expanded}
        onClick={() => navigation.setExpanded(panel, !expanded)}
      />
      <IconButton icon="x" label={closeLabel} tooltip={closeTooltip} onClick={onClose} />
    </header>
  );
}
