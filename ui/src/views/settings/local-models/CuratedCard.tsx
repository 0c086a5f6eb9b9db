import type { LibraryModel } from "@/lib/models/local-models/curated";
import { isUnderWay } from "@/lib/models/local-models/downloads";
import { formatBytes, statusLabel } from "@/lib/models/local-models/wording";
import { Badge, Button } from "@/views/ui";
import { DownloadBar } from "./InstalledModels";
import { useMachine, useModelStanding } from "./machine";
import { CapabilityChips, FitChip, ModelPlatformNotes } from "./ModelChips";

export function CuratedCard({ model }: { model: LibraryModel }) {
  const { ready } = useMachine();
  const { installed, download, inUse, act } = useModelStanding()(model.tag);
  // Without a usable server only an installed model can be used; nothing can be fetched, paused or resumed.
  const needsServer = !installed && !ready;

  function actionLabel(): string {
    if (installed) return inUse ? "In use" : "Use";
    if (download) return isUnderWay(download) ? "Pause" : "Resume";
    return "Download";
  }

  return (
    <article className="st-tile st-stack" aria-label={model.tag}>
      <div className="st-line">
        <div className="st-grow">
          <div className="st-chips st-row-label">
            {model.name}
            {installed && <Badge tone="success">Installed</Badge>}
          </div>
          <div className="st-mono st-muted">{model.tag}</div>
        </div>
        <Button
          size="sm"
          disabled={inUse || needsServer}
          title={needsServer ? "Start Ollama to download models" : undefined}
          onClick={act}
        >
          {actionLabel()}
        </Button>
      </div>
      <p className="st-muted st-grow">{model.description}</p>
      <ModelPlatformNotes capabilities={model.capabilities} />
      <div className="st-chips">
        <Badge>{formatBytes(model.downloadBytes)}</Badge>
        <Badge title={model.quantization}>{model.parameterSize}</Badge>
        <CapabilityChips capabilities={model.capabilities} />
        <FitChip bytes={model.downloadBytes} />
      </div>
      {download && (
        <>
          <DownloadBar item={download} />
          <p className="st-muted">{statusLabel(download)}</p>
        </>
      )}
    </article>
  );
}
