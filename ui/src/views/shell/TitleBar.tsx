import type { ComponentType } from "react";
import { Badge } from "@/views/ui/Badge";
import { Logo } from "@/views/ui/Logo";
import { WindowButtons } from "./WindowButtons";
import "./TitleBar.css";

/** Without `controls`, the window is still starting or nobody is signed in. */
export function TitleBar({ ready, controls: Controls }: { ready: boolean; controls?: ComponentType }) {
  return (
    <header className="title-bar" data-drag-region>
      {Controls ? (
        <Controls />
      ) : (
        <div className="title-brand">
          <Logo size={18} />
          Zuvo AI
          {ready && <Badge>Sign in</Badge>}
        </div>
      )}
      <WindowButtons />
    </header>
  );
}
