import { getVersion, refreshLocalModels, useLocalModels } from "@/lib/models/inference/ollama";
import { ipcClient } from "@/lib/platform/ipc";
import { useDownloads } from "@/lib/models/local-models/downloads";
import { formatBytes, formatMemory } from "@/lib/models/local-models/wording";
import { RuntimeProblemNotice } from "@/views/composer/RuntimeProblemNotice";
import { Badge } from "@/views/ui";
import { useFocusCount } from "@/views/ui/use-loaded";
import { Figures, useAsync } from "../parts";
import { Catalogue } from "./Catalogue";
import { InstalledModels } from "./InstalledModels";
import { MachineContext } from "./machine";

const FIT_LEGEND = [
  { tone: "success", chip: "Easy", meaning: "headroom" },
  { tone: "success", chip: "OK", meaning: "should run" },
  { tone: "accent", chip: "Tight", meaning: "close other apps" },
  { tone: "warning", chip: "Too big", meaning: "skip or smaller tag" },
] as const;

function Summary({ memoryMb, askingMemory }: { memoryMb: number | undefined; askingMemory: boolean }) {
  const models = useLocalModels((state) => state.models);
  const downloads = useDownloads((state) => state.items);
  const count = (...statuses: string[]) => downloads.filter(({ status }) => statuses.includes(status)).length;
  const [active, waiting] = [count("downloading"), count("queued", "paused")];
  const [first = "None", second] = [
    active > 0 ? `${active} active` : "",
    waiting > 0 ? `${waiting} waiting` : "",
  ].filter(Boolean);
  return (
    <div className="st-stack">
      <Figures
        items={[
          { label: "Installed", value: models.length, detail: models.length === 1 ? "model" : "models" },
          {
            label: "Disk used",
            value: formatBytes(models.reduce((sum, { size = 0 }) => sum + size, 0)),
            detail: "by local models",
          },
          { label: "Downloads", value: first, detail: second },
          { label: "Memory", value: formatMemory(memoryMb), detail: "on this computer" },
        ]}
      />
      {(memoryMb !== undefined || askingMemory) && (
        // Holds its line while the memory is asked, so that the rows below stay under the pointer.
        <div className={askingMemory ? "st-chips st-muted st-reserved" : "st-chips st-muted"}>
          {`Will it run on this PC? (${memoryMb === undefined ? "…" : Math.round(memoryMb / 1024)} GB RAM)`}
          {FIT_LEGEND.map(({ tone, chip, meaning }) => (
            // A chip and what it means wrap together, never apart.
            <span key={chip} className="st-nowrap">
              <Badge tone={tone}>{chip}</Badge> {meaning}
            </span>
          ))}
        </div>
      )}
    </div>
  );
}

export function LocalModelsPanel() {
  const health = useLocalModels((state) => state.health);
  const ready = health?.status === "ready" || health?.status === "no-models";
  const snapshot = useAsync(ipcClient.system.snapshot);
  const memoryMb = snapshot.data?.memoryTotalMb;
  const version = useAsync(async () => (ready ? getVersion() : undefined), ready).data;
  useAsync(refreshLocalModels, useFocusCount());
  return (
    <MachineContext value={{ ready, memoryMb, version }}>
      <Summary memoryMb={memoryMb} askingMemory={snapshot.loading} />
      {health && !ready && (
        <RuntimeProblemNotice
          health={health}
          showBrowse={false}
          showCloudFallback={false}
          onCheck={() => refreshLocalModels()}
        />
      )}
      {ready && <InstalledModels />}
      <Catalogue />
    </MachineContext>
  );
}
