import { useState } from "react";
import { describeThrown } from "@/lib/platform/errors";
import { type EngineInstallProgress, type InstallableEngine, ipcClient } from "@/lib/platform/ipc";
import { CODING_ENGINE_LABEL } from "@/lib/settings";
import { Button, Dialog, Notice, ProgressBar } from "@/views/ui";

const FAILURE_TEXT = "The install failed.";

type InstallState =
  { phase: "idle" | "done" } | { phase: "busy"; percent?: number } | { phase: "error"; message: string };

function stateOf(progress: EngineInstallProgress): InstallState {
  if (progress.phase === "failed") return { phase: "error", message: progress.message || FAILURE_TEXT };
  if (progress.phase === "done") return { phase: "done" };
  if (progress.phase !== "downloading" || !progress.total) return { phase: "busy" };
  return { phase: "busy", percent: Math.min(100, (progress.received / progress.total) * 100) };
}

interface EngineInstallDialogProps {
  engine: InstallableEngine;
  onInstalled(): void;
  onClose(): void;
}

export function EngineInstallDialog({ engine, onInstalled, onClose }: EngineInstallDialogProps) {
  const [state, setState] = useState<InstallState>({ phase: "idle" });
  const label = CODING_ENGINE_LABEL[engine];
  const endWith = (last: InstallState) => setState((shown) => (shown.phase === "error" ? shown : last));

  async function install(): Promise<void> {
    setState({ phase: "busy" });
    const stopListening = ipcClient.engineInstall.onProgress(
      (progress) => progress.engine === engine && setState(stateOf(progress)),
    );
    try {
      await ipcClient.engineInstall.start(engine);
      endWith({ phase: "done" });
      onInstalled();
    } catch (thrown) {
      endWith({ phase: "error", message: describeThrown(thrown, FAILURE_TEXT) });
    } finally {
      stopListening();
    }
  }

  const footer =
    state.phase === "done" ? (
      <Button variant="primary" autoFocus onClick={onClose}>
        Done
      </Button>
    ) : (
      <>
        <Button onClick={onClose}>Cancel</Button>
        <Button variant="primary" data-autofocus onClick={install}>
          {state.phase === "error" ? "Try again" : "Install"}
        </Button>
      </>
    );
  return (
    <Dialog
      title={`Set up ${label}`}
      busy={state.phase === "busy"}
      footer={state.phase !== "busy" && footer}
      onClose={onClose}
    >
      {state.phase === "idle" && <p>Set up {label} to use it as your coding engine.</p>}
      {state.phase === "busy" && (
        <>
          <p role="status">Setting up {label}…</p>
          <ProgressBar label={`Setting up ${label}`} percent={state.percent} />
        </>
      )}
      {state.phase === "done" && <Notice tone="success">{label} is ready to use.</Notice>}
      {state.phase === "error" && <Notice tone="danger">{state.message}</Notice>}
    </Dialog>
  );
}
