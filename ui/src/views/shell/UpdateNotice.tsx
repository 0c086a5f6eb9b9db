import {
  dismissUpdate,
  installAvailableUpdate,
  retryUpdate,
  type UpdateState,
  useDismissedUpdate,
  useUpdateState,
} from "@/lib/platform/update-state";
import { Button, Icon, type IconName, ProgressBar } from "@/views/ui";
import "./UpdateNotice.css";

interface Contents {
  icon: IconName;
  title: string;
  text: string;
  action?: { label: string; run(): void };
  dismissLabel?: string;
}

function contentsOf(state: UpdateState, dismissedVersion: string | undefined): Contents | undefined {
  if (state.phase === "error") {
    const action = { label: "Retry", run: retryUpdate };
    return (
      state.update && {
        icon: "alert",
        title: "Update failed",
        text: state.message,
        action,
        dismissLabel: "Close",
      }
    );
  }
  if (!("update" in state) || state.update.version === dismissedVersion) return undefined;
  const { version } = state.update;
  switch (state.phase) {
    case "available":
      return {
        icon: "download",
        title: `Zuvo ${version} is ready`,
        text: "A new version of Zuvo is available.",
        action: { label: "Update", run: installAvailableUpdate },
        dismissLabel: "Later",
      };
    case "downloading":
      return { icon: "download", title: `Updating to Zuvo ${version}`, text: "Downloading the update…" };
    case "opened":
      return {
        icon: "check",
        title: "Finish the installer",
        text: "Follow the installer that opened, then reopen Zuvo.",
        dismissLabel: "Close",
      };
  }
}

export function UpdateNotice() {
  const state = useUpdateState();
  const contents = contentsOf(state, useDismissedUpdate().version);
  if (!contents) return null;
  const { icon, title, text, action, dismissLabel } = contents;
  return (
    <section
      role="status"
      className="update-notice"
      data-tone={state.phase === "error" ? "danger" : "accent"}
    >
      <Icon name={icon} size={18} />
      <div className="update-notice-text">
        <strong>{title}</strong>
        <p>{text}</p>
        {state.phase === "downloading" && <ProgressBar label={text} />}
      </div>
      {action && (
        <Button variant="primary" onClick={action.run}>
          {action.label}
        </Button>
      )}
      {dismissLabel && (
        <Button variant="ghost" onClick={dismissUpdate}>
          {dismissLabel}
        </Button>
      )}
    </section>
  );
}
