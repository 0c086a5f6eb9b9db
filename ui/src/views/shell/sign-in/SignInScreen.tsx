import { useEffect, useEffectEvent } from "react";
import { APP_VERSION, BUILD_SHA } from "@/lib/base/build-info";
import { Badge, Button, Icon, Logo, Notice, Spinner } from "@/views/ui";
import { AwaitingApproval } from "./AwaitingApproval";
import { useSignIn } from "./use-sign-in";
import "./SignInScreen.css";

const SUCCESS_PAUSE_MS = 500;

const POINTS = [
  { icon: "shield", text: "Tools under your approvals and policies" },
  { icon: "code", text: "Code and Chat workspaces" },
  { icon: "lock", text: "Device authorization (PKCE)" },
] as const;

function ProductPanel() {
  return (
    <aside className="sign-in-product">
      <div className="sign-in-pitch">
        <Logo size={48} />
        <h2>
          Zuvo AI <Badge tone="accent">Desktop</Badge>
        </h2>
        <p>Local agent for your repos — models, tools, and workspace sync through the Zuvo gateway.</p>
        <ul>
          {POINTS.map(({ icon, text }) => (
            <li key={icon}>
              <Icon name={icon} size={16} />
              {text}
            </li>
          ))}
        </ul>
      </div>
      <small>
        v{APP_VERSION} {BUILD_SHA !== "unknown" && `(${BUILD_SHA})`}
      </small>
    </aside>
  );
}

export function SignInScreen({ onLoginSuccess }: { onLoginSuccess(): void }) {
  const { step, error, browserOpened, browserProblem, start, openBrowser, cancel } = useSignIn();
  const finish = useEffectEvent(onLoginSuccess);

  useEffect(() => {
    if (step.phase !== "success") return;
    const timer = setTimeout(() => finish(), SUCCESS_PAUSE_MS);
    return () => clearTimeout(timer);
  }, [step.phase]);

  return (
    <div className="sign-in">
      <ProductPanel />
      <main className="sign-in-form">
        <header>
          <h1>Sign in</h1>
          <p>Approve this device in your browser to use the agent.</p>
        </header>
        {error && (
          <Notice tone="danger" title="Could not sign in">
            {error}
          </Notice>
        )}
        {step.phase === "start" && (
          <>
            <Button variant="primary" size="lg" icon="external" onClick={start}>
              Continue in browser
            </Button>
            {step.canRetry && (
              <Button size="lg" icon="refresh" onClick={start}>
                Retry connection
              </Button>
            )}
            <small>
              Opens your system browser for secure device authorization. No password is stored locally.
            </small>
          </>
        )}
        {step.phase === "loading" && (
          <p role="status" className="sign-in-status">
            <Spinner /> Starting authorization…
          </p>
        )}
        {step.phase === "polling" && (
          <AwaitingApproval
            attempt={step.attempt}
            browserOpened={browserOpened}
            browserProblem={browserProblem}
            onOpenBrowser={() => openBrowser(step.attempt)}
            onCancel={cancel}
          />
        )}
        {step.phase === "success" && (
          <Notice tone="success" title="Signed in">
            Loading your workspace…
          </Notice>
        )}
      </main>
    </div>
  );
}
