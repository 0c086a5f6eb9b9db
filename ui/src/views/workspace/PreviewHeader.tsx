import type { ReactNode } from "react";
import { navigation } from "@/lib/platform/navigation";
import { PanelHeader } from "@/views/ui/PanelHeader";
import "./workspace.css";

export const leavePreview = () => navigation.show("run");

/** The top row of the file, changes and diff views. */
export function PreviewHeader({
  title,
  closeLabel = "Back",
  children,
}: {
  title: ReactNode;
  closeLabel?: string;
  children?: ReactNode;
}) {
  return (
    <PanelHeader panel="preview" title={title} closeLabel={closeLabel} onClose={leavePreview}>
      {children}
    </PanelHeader>
  );
}
