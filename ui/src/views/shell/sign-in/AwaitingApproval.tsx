import { Fragment, useState } from "react";
import type { SignInAttempt } from "@/lib/settings/account/device-sign-in";
import { Button, Notice, Spinner, useCopy } from "@/views/ui";

interface AwaitingApprovalProps {
  attempt: SignInAttempt;
  browserOpened: boolean;
  /**
   * Then the sign-in page is opened by hand: its address is shown, and the card neither says that the browser
   * opens nor points to a tab of it, and its button tries the browser again.
   */
  browserProblem: string | undefined;
  onOpenBrowser(): void;
  onCancel(): void;
}

function CopyButton({
  copier,
  text,
  label,
}: {
  copier: ReturnType<typeof useCopy>;
  text: string;
  label: string;
}) {
  return (
    <Button
      variant="ghost"
      size="sm"
      icon={copier.copied ? "check" : "copy"}
      onClick={() => copier.copy(text)}
    >
      {copier.copied ? "Copied" : label}
    </Button>
  );
}

export function AwaitingApproval({
  attempt,
  browserOpened,
  browserProblem,
  onOpenBrowser,
  onCancel,
}: AwaitingApprovalProps) {
  const code = useCopy();
  const link = useCopy();
  const [noteShown, setNoteShown] = useState(false);

  function openNewTab(): void {
    setNoteShown(false);
    onOpenBrowser();
  }

  /**
   * No application can raise another's tab, so this points to it rather than opening a second one; a browser
   * that could not be opened is tried again.
   */
  function switchToTab(): void {
    if (!browserOpened) return openNewTab();
    void link.copy(attempt.pageUrl);
    setNoteShown(true);
  }

  return (
    <>
      <ol className="sign-in-steps">
        <li>
          {browserProblem
            ? "Open the sign-in page below in a browser."
            : "Your browser should open to the Zuvo sign-in page."}
        </li>
        <li>Sign in and approve access for this device.</li>
        <li>Enter this code if the page asks for it.</li>
      </ol>
      <div className="sign-in-code">
        <small>Verification code</small>
        <strong className="selectable">{attempt.userCode}</strong>
        <CopyButton copier={code} text={attempt.userCode} label="Copy code" />
      </div>
      {browserProblem && <Notice tone="info">{browserProblem}</Notice>}
      {browserProblem && (
        <div className="sign-in-link">
          <small>Sign-in page</small>
          <code className="selectable">
            {attempt.pageUrl.split(/(?<=[/?&=])/).map((part, index) => (
              <Fragment key={index}>
                {index > 0 && <wbr />}
                {part}
              </Fragment>
            ))}
          </code>
          <CopyButton copier={link} text={attempt.pageUrl} label="Copy link" />
        </div>
      )}
      <p role="status" className="sign-in-status">
        <Spinner /> Waiting for approval…
      </p>
      {noteShown && (
        <Notice tone="info">
          <p>Use the browser tab where sign-in already opened. The link was copied if you closed that tab.</p>
          <Button size="sm" className="sign-in-new-tab" onClick={openNewTab}>
            Open a new tab instead
          </Button>
        </Notice>
      )}
      <div className="sign-in-buttons">
        <Button variant="ghost" onClick={onCancel}>
          Cancel
        </Button>
        <Button icon="external" onClick={switchToTab}>
          {browserProblem ? "Try the browser again" : "Switch to browser tab"}
        </Button>
      </div>
    </>
  );
}
