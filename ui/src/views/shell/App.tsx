import { setAuthStatus, useSignedIn } from "@/lib/cloud";
import { useNavigation } from "@/lib/navigation";
import { useSettings } from "@/lib/settings";
import { classNames, LoadingState, Logo } from "@/views/ui";
import { SandboxBanner } from "./SandboxBanner";
import { SignInScreen } from "./sign-in/SignInScreen";
import { useStartup } from "./startup";
import { TitleBar } from "./TitleBar";
import { Workspace } from "./Workspace";
import "./App.css";

function LaunchScreen() {
  return (
    <section className="launch-screen" aria-label="Loading application">
      <Logo size={40} />
      <LoadingState />
    </section>
  );
}

export function App() {
  const ready = useStartup();
  const signedIn = useSignedIn() && ready;
  const area = useNavigation((state) => state.area);
  const sidebarVisible = useNavigation((state) => state.sidebarVisible);
  const mirrored = useSettings((settings) => settings.app.panelLayout === "mirrored");

  const className = classNames(
    "app",
    !ready && "is-bootstrapping",
    ready && !signedIn && "is-auth",
    signedIn && (area === "chat" ? "chat-area" : "code-layout"),
    !sidebarVisible && "sbt-hidden",
    mirrored && "panels-mirrored",
  );
  return (
    <div className={className}>
      <TitleBar ready={ready} signedIn={signedIn} />
      <SandboxBanner />
      {!ready && <LaunchScreen />}
      {ready && !signedIn && <SignInScreen onLoginSuccess={() => setAuthStatus("authenticated")} />}
      {signedIn && <Workspace />}
    </div>
  );
}
