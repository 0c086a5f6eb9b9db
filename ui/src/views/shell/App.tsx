// Each from its own file, not an index, which would bring in all the rest: all this loads before the first render.
import { useState } from "react";
import { setAuthStatus, useSignedIn } from "@/lib/platform/cloud/auth";
import { useNavigation } from "@/lib/platform/navigation/state";
import { useSettings } from "@/lib/platform/settings/state";
import { classNames } from "@/views/ui/class-names";
import { LaunchScreen } from "./LaunchScreen";
import { SandboxBanner } from "./SandboxBanner";
import { useStartup } from "./startup";
import { TitleBar } from "./TitleBar";
import "./App.css";

export function App() {
  const screens = useStartup();
  const ready = screens !== undefined;
  const signedIn = useSignedIn() && ready;
  const area = useNavigation((state) => state.area);
  const sidebarVisible = useNavigation((state) => state.sidebarVisible);
  const mirrored = useSettings((settings) => settings.app.panelLayout === "mirrored");
  const [chatOpen, setChatOpen] = useState(false);

  const className = classNames(
    "app",
    !ready && "is-bootstrapping",
    ready && !signedIn && "is-auth",
    signedIn && (area === "chat" ? "chat-area" : "code-layout no-context"),
    signedIn && area === "chat" && !chatOpen && "is-launcher",
    !sidebarVisible && "sbt-hidden",
    mirrored && "panels-mirrored",
  );
  return (
    <div className={className}>
      <TitleBar ready={ready} controls={signedIn ? screens.WorkspaceControls : undefined} />
      <SandboxBanner />
      {!screens && <LaunchScreen />}
      {screens && !signedIn && <screens.SignInScreen onLoginSuccess={() => setAuthStatus("authenticated")} />}
      {signedIn && <screens.Workspace />}
      {signedIn && <screens.OpenChatWatch onChange={setChatOpen} />}
    </div>
  );
}
