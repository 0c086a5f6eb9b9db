import { APP_VERSION, BUILD_SHA } from "@/lib/base/build-info";
import {
  installAvailableUpdate,
  isUpdating,
  retryUpdate,
  runUpdateCheck,
  type UpdateState,
  useUpdateState,
} from "@/lib/platform/update-state";
import { Button, Logo, Notice, ProgressBar } from "@/views/ui";
import { Section } from "../parts";

const BUSY_LABELS: Partial<Record<UpdateState["phase"], string>> = {
  checking: "Checking…",
  downloading: "Updating…",
};

function UpdateStatus({ state }: { state: UpdateState }) {
  switch (state.phase) {
    case "idle":
    case "checking":
      return null;
    case "current":
      return <Notice tone="success">You are on the latest version.</Notice>;
    case "available":
      return <Notice tone="info">{`Version ${state.update.version} is available.`}</Notice>;
    case "downloading":
      return (
        <div className="st-stack">
          <p role="status">{`Downloading version ${state.update.version}…`}</p>
          <ProgressBar label="Update" />
        </div>
      );
    case "opened":
      return (
        <Notice tone="info">{`Version ${state.update.version} downloaded. Finish the installer that opened, then reopen Zuvo.`}</Notice>
      );
    case "error":
      return (
        <Notice
          tone="danger"
          action={
            <Button size="sm" onClick={retryUpdate}>
              Retry
            </Button>
          }
        >
          {state.message}
        </Notice>
      );
  }
}

export function AboutPanel() {
  const state = useUpdateState();
  const notes = "update" in state && state.update?.notes;
  return (
    <>
      <div className="st-line st-identity">
        <Logo size={44} />
        <div className="st-grow">
          <div className="st-title">Zuvo</div>
          <div className="st-muted selectable">
            Version {APP_VERSION}
            {BUILD_SHA !== "unknown" && ` · ${BUILD_SHA}`}
          </div>
        </div>
        {state.phase === "available" ? (
          <Button variant="primary" onClick={installAvailableUpdate}>
            Update to {state.update.version}
          </Button>
        ) : (
          <Button icon="refresh" busy={isUpdating(state)} onClick={() => runUpdateCheck(true)}>
            {BUSY_LABELS[state.phase] ?? <>Check for updates</>}
          </Button>
        )}
      </div>
      <UpdateStatus state={state} />
      {notes && (
        <Section title="What is new" layout="plain">
          <pre className="st-code">{notes}</pre>
        </Section>
      )}
    </>
  );
}
