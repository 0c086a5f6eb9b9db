import { useTransition } from "react";
import { OLLAMA_DOWNLOAD_URL } from "@/lib/platform/errors";
import type { OllamaHealth } from "@/lib/models/inference/ollama/health";
import { openExternalUrl } from "@/lib/platform/ipc";
import { recheckActiveModel, validateActiveModel } from "@/lib/models/availability";
import { navigation } from "@/lib/platform/navigation";
import { settingsStore } from "@/lib/settings";
import { Button, Icon, type IconName } from "@/views/ui";
import "./model-notice.css";

interface RuntimeProblemNoticeProps {
  health: OllamaHealth;
  compact?: boolean;
  showCloudFallback?: boolean;
  showBrowse?: boolean;
  onCheck?(): Promise<unknown>;
}

function describe(health: Exclude<OllamaHealth, { status: "ready" }>): {
  icon: IconName;
  title: string;
  text: string;
} {
  switch (health.status) {
    case "not-installed":
      return {
        icon: "download",
        title: "Ollama isn't installed",
        text: "Install Ollama to run models on this computer, then check again.",
      };
    case "not-running":
      return {
        icon: "alert",
        title: "Ollama isn't running",
        text: health.installKnown
          ? "Open the Ollama app, then check again."
          : "Make sure Ollama is installed and open, then check again.",
      };
    case "no-models":
      return {
        icon: "database",
        title: "No local models yet",
        text: "Download a model to start — it only takes a click.",
      };
  }
}

function switchToHosted(): void {
  settingsStore.setInferenceBackend("agent");
  void validateActiveModel();
}

export function RuntimeProblemNotice({
  health,
  compact,
  showCloudFallback = true,
  showBrowse = true,
  onCheck = recheckActiveModel,
}: RuntimeProblemNoticeProps) {
  const [checking, startCheck] = useTransition();
  if (health.status === "ready") return null;
  const { icon, title, text } = describe(health);
  const download = (variant: "primary" | "secondary") => (
    <Button size="sm" variant={variant} onClick={() => void openExternalUrl(OLLAMA_DOWNLOAD_URL)}>
      Download Ollama
    </Button>
  );
  return (
    <div className="model-notice" role="alert" data-kind="warning" data-compact={compact}>
      <Icon name={icon} size={16} />
      <div>
        <strong>{title}</strong>
        <p>{text}</p>
        <div className="model-notice-actions">
          {health.status === "not-installed" && download("primary")}
          {health.status === "no-models" && showBrowse && (
            <Button size="sm" variant="primary" onClick={() => navigation.openSettings("local-models")}>
              Browse models
            </Button>
          )}
          <Button
            size="sm"
            variant={health.status === "not-running" ? "primary" : "secondary"}
            disabled={checking}
            onClick={() => startCheck(async () => void (await onCheck()))}
          >
            {checking ? "Checking…" : "Check again"}
          </Button>
          {health.status === "not-running" && !health.installKnown && download("secondary")}
          {showCloudFallback && (
            <Button size="sm" variant="ghost" onClick={switchToHosted}>
              Use Zuvo
            </Button>
          )}
        </div>
      </div>
    </div>
  );
}
