import type { ReactNode } from "react";
import { navigation } from "@/lib/platform/navigation";
import { PanelHeader } from "@/views/ui/PanelHeader";
import "./workspace.css";

export const leavePreview = () => navigation.show("run");

/** The top row of the file, changes and diff views. */
export function PreviewHeader({ title, children }: { title: ReactNode; children?: ReactNode }) {
  return (
    <PanelHeader panel="preview" title={title} closeLabel="Back" onClose={leavePreview}>
      {children}
    </PanelHeader>
  );
}
